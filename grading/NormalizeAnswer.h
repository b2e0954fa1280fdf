#pragma once

#include <string>
#include <string_view>

// The form in which typed answers and option texts are compared: every run of spaces shrunk to
// one space, Latin and Cyrillic capitals made small (Ё stays), spaces and control characters
// cut from both ends.
std::string NormalizeAnswer(std::string_view text);
