#pragma once

#include <string_view>

// Spaces and control characters: the codes 32 and below.
bool IsSpaceOrControl(char c);

// The text without the spaces and control characters at both ends.
std::string_view TrimControls(std::string_view text);
