/*
 * Packs option numbers into an answer's Data and reads them back, option n being bit n % 8 of byte
 * n / 8: option 10 is bit 2 of byte 1.
 */
#include "GivenAnswer.h"

#include <algorithm>

std::vector<std::uint8_t> ChosenOptions(const AnswerRec& answer) {
    std::vector<std::uint8_t> chosen;
    for (unsigned option = 0; option < 256; ++option)
        if (answer.Data[option / 8] & (1u << (option % 8)))
            chosen.push_back(std::uint8_t(option));
    return chosen;
}

// Bits are only added; those already set stay.
void SetChosenOptions(AnswerRec& answer, const std::vector<std::uint8_t>& options) {
    for (const std::uint8_t option : options)
        answer.Data[option / 8] |= std::uint8_t(1u << (option % 8));
}

void SetTypedText(AnswerRec& answer, const std::string& text) {
    answer.Data.SetText(text);
}
