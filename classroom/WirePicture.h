#pragma once

#include "classroom/WireJson.h"
#include "common/Bitmap.h"

#include <QJsonObject>

// A question's picture on the wire: its size and format, and its pixels as
// the picture holds them, compressed.
QJsonObject PictureJson(const Bitmap& picture);
// Throws WireFormatError.
Bitmap PictureFromJson(const WireObject& json);
