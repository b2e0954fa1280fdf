// The escapes of a grading formula's texts.

#include "grading/Escapes.h"

#include "grading/FormulaText.h"

namespace {

// \^N: N's digits follow at once; a backslash and caret without a digit stay.
std::string ReplaceAnswerValues(std::string_view text, const FormulaOperands& operands) {
    std::string expanded;
    expanded.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.substr(at, 2) == "\\^") {
            const NumberRead number = ReadNumber(text.substr(at + 2));
            if (number.Digits > 0) {
                expanded += std::to_string(operands.AnswerValue(number.Value));
                at += 2 + number.Digits;
                continue;
            }
        }
        expanded.push_back(text[at++]);
    }
    return expanded;
}

} // namespace

std::string ReplaceAll(std::string_view text, std::string_view escape,
                       std::string_view replacement) {
    if (escape.size() != 2)
        return std::string(text);
    std::string replaced;
    replaced.reserve(text.size());
    // Replacement characters still to be read before the rest of the text, the next one last.
    std::string reread;
    std::size_t next = 0;
    while (!reread.empty() || next < text.size()) {
        char c;
        if (!reread.empty()) {
            c = reread.back();
            reread.pop_back();
        } else {
            c = text[next++];
        }
        if (!replaced.empty() && replaced.back() == escape[0] && c == escape[1]) {
            replaced.pop_back();
            reread.append(replacement.rbegin(), replacement.rend());
        } else {
            replaced.push_back(c);
        }
    }
    return replaced;
}

std::string ExpandEscapes(std::string_view text, const FormulaOperands& operands) {
    std::string expanded = ReplaceAll(text, "\\n", " ");
    expanded = ReplaceAll(expanded, "\\t", "\b");
    expanded = ReplaceAll(expanded, "\\$", std::to_string(operands.Points()));
    expanded = ReplaceAll(expanded, "\\%", std::to_string(operands.Percentage()));
    expanded = ReplaceAnswerValues(expanded, operands);
    expanded = ReplaceAll(expanded, "\\\"", "\"");
    return ReplaceAll(expanded, "\\\\", "\\");
}
