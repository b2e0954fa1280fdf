// How the bytes of a given answer hold it, for each kind of question.

#include "common/AnswerLayout.h"

#include "common/TestModel.h"

#include <algorithm>

void SetChosenOption(AnswerData& data, std::uint8_t number) {
    data[0] = number;
}

bool IsTicked(AnswerBytes data, std::size_t option) {
    return (AnswerByte(data, option / 8) >> (option % 8)) & 1;
}

void SetTicked(AnswerData& data, std::size_t option) {
    data[option / 8] |= std::uint8_t(1u << (option % 8));
}

std::vector<std::uint8_t> TickedOptions(AnswerBytes data) {
    std::vector<std::uint8_t> ticked;
    for (std::size_t option = 0; option < MaxTickableOptions; ++option)
        if (IsTicked(data, option))
            ticked.push_back(std::uint8_t(option));
    return ticked;
}

std::size_t TickedLength(std::size_t optionCount) {
    return (std::min(optionCount, MaxTickableOptions) + 7) / 8;
}

std::size_t LayOutTypedText(std::string_view text,
                            std::span<std::uint8_t, AnswerData::Capacity> to) {
    const std::size_t length = std::min(text.size(), MaxTypedLength);
    to[0] = std::uint8_t(length);
    std::copy_n(text.begin(), length, to.begin() + 1);
    return 1 + length;
}

void SetTypedText(AnswerData& data, std::string_view text) {
    std::uint8_t laidOut[AnswerData::Capacity];
    const std::size_t length = LayOutTypedText(text, laidOut);
    // The last byte first, so that room is made once.
    for (std::size_t i = length; i-- > 0;)
        data[i] = laidOut[i];
}

std::size_t AnswerLength(std::uint8_t kind, std::size_t optionCount, AnswerBytes data) {
    switch (kind) {
    case OneChoice:
        return 1;
    case SeveralChoices:
        return TickedLength(optionCount);
    case TypedAnswer:
        return 1 + std::size_t(AnswerByte(data, 0));
    default:
        return 0;
    }
}
