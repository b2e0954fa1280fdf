// Typed answers and option texts in the form they are compared in.

#include "grading/TypedAnswer.h"

#include "common/TextCodec.h"
#include "grading/FormulaText.h"

std::string NormalizeAnswer(std::string_view text) {
    std::string normalized(text.size(), '\0');
    normalized.resize(NormalizeAnswerInto(normalized.data(), text));
    return normalized;
}

// Shrinking the runs of spaces and making capitals small keep every other character, and neither
// turns a character of code 32 or below into another, so both are done while the text is read,
// the leading blanks skipped and the trailing ones cut off at the end.
std::size_t NormalizeAnswerInto(char* to, std::string_view text, std::size_t limit) {
    std::size_t written = 0;
    std::size_t kept = 0; // the length up to the last character that is not blank
    bool afterSpace = false;
    for (const char c : text) {
        if (!IsSpaceOrControl(c)) {
            if (written == limit) {
                // Past the cut: the blanks at its end stay, as more text follows.
                kept = written;
                break;
            }
            to[written++] = LowerCaseCharacter(c);
            kept = written;
            afterSpace = false;
        } else if (written != 0 && written != limit && !(c == ' ' && afterSpace)) {
            to[written++] = c;
            afterSpace = c == ' ';
        }
    }
    return kept;
}
