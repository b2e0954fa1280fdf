#include "FormulaStrings.h"

std::size_t StringEnd(std::string_view text, std::size_t start) {
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] == '"' && (i == start || text[i - 1] != '\\'))
            return i;
    return std::string_view::npos;
}

std::size_t FindOutsideStrings(std::string_view text, char wanted) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == wanted)
            return i;
        if (text[i] == '"') {
            i = StringEnd(text, i + 1);
            if (i == std::string_view::npos)
                break;
        }
    }
    return std::string_view::npos;
}
