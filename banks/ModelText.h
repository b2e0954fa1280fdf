#pragma once

#include <string>

#include <QString>

// A text in the model's form: Windows-1251 with CR LF line breaks (any of CR
// LF, CR or LF in `text` counts as one). Characters Windows-1251 lacks are
// left out and added to `lost`, each once.
std::string ModelText(const QString& text, QString& lost);
