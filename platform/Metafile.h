#pragma once

#include <QByteArray>
#include <QImage>

// Windows metafiles, enhanced (EMF) or older (WMF, placeable or not), told
// apart by their content. A null image when the bytes are neither.
QImage DrawMetafileOnWhite(const QByteArray& bytes);
