#include "ControlTrim.h"

bool IsSpaceOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimControls(std::string_view text) {
    while (!text.empty() && IsSpaceOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpaceOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}
