// Whether any of some words occurs in a text, Latin letters compared without case.

#include "common/TextSearch.h"

#include <algorithm>

namespace {

std::string LowerLatin(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
    return lower;
}

} // namespace

bool ContainsAny(std::string_view text, const std::vector<std::string>& candidates) {
    const std::string lowered = LowerLatin(text);
    return std::any_of(candidates.begin(), candidates.end(), [&](const std::string& candidate) {
        return lowered.find(LowerLatin(candidate)) != std::string::npos;
    });
}
