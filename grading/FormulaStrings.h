#pragma once

#include <cstddef>
#include <string_view>

// Where the string whose characters begin at `start` ends: at the first quote not directly
// preceded by a backslash (a quote at `start` ends it at once). npos when it is never closed.
std::size_t StringEnd(std::string_view text, std::size_t start);

// The first `wanted` character that stands outside quoted strings, reading `text` from a point
// outside any string; npos when there is none.
std::size_t FindOutsideStrings(std::string_view text, char wanted);
