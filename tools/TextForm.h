#pragma once

#include <string>
#include <string_view>

#include <QString>

// The model's Windows-1251 bytes as the tool reads and writes them: UTF-8,
// byte for byte, line breaks untouched.

std::string Utf8FromModel(const std::string& cp1251);

// Throws bad input, named by `fieldPath`, when a character has no
// Windows-1251 form.
std::string ModelFromText(const QString& text, const std::string& fieldPath);

// The same from UTF-8 bytes, which must be valid UTF-8.
std::string ModelFromUtf8(std::string_view utf8, const std::string& fieldPath);
