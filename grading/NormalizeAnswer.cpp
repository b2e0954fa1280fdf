#include "NormalizeAnswer.h"

#include "ControlTrim.h"
#include "TextCodec.h"

namespace {

std::string WithSingleSpaces(std::string_view text) {
    std::string single;
    single.reserve(text.size());
    for (const char c : text)
        if (c != ' ' || single.empty() || single.back() != ' ')
            single.push_back(c);
    return single;
}

} // namespace

std::string NormalizeAnswer(std::string_view text) {
    return std::string(TrimControls(LowerCaseText(WithSingleSpaces(text))));
}
