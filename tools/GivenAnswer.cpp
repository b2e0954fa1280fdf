#include "GivenAnswer.h"

#include <algorithm>

std::vector<std::uint8_t> ChosenOptions(const AnswerRec& answer) {
    std::vector<std::uint8_t> chosen;
    for (unsigned option = 0; option < 256; ++option)
        if (answer.Data[option / 8] & (1u << (option % 8)))
            chosen.push_back(std::uint8_t(option));
    return chosen;
}

void SetChosenOptions(AnswerRec& answer, const std::vector<std::uint8_t>& options) {
    for (const std::uint8_t option : options)
        answer.Data[option / 8] |= std::uint8_t(1u << (option % 8));
}

void SetTypedText(AnswerRec& answer, const std::string& text) {
    const std::size_t length = std::min<std::size_t>(text.size(), answer.Data.size() - 1);
    answer.Data[0] = std::uint8_t(length);
    std::copy_n(text.begin(), length, answer.Data.begin() + 1);
}
