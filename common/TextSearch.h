#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether any candidate occurs in the text, Latin letters compared without case.
bool ContainsAny(std::string_view text, const std::vector<std::string>& candidates);
