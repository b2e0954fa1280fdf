#pragma once

#include "common/AnswerRec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// How the bytes of a given answer's Data hold the answer, after its question's kind. Every
// reader and writer of those bytes goes through here. The readers take the held bytes (an
// AnswerData, a view into an AnswerList, a plain array) and read the bytes past them as zero.

using AnswerBytes = std::span<const std::uint8_t>;

// A several-choice answer has 256 bits; options from 256 on are never ticked.
inline constexpr std::size_t MaxTickableOptions = 256;
// A typed answer holds at most 255 characters.
inline constexpr std::size_t MaxTypedLength = AnswerData::Capacity - 1;

// Byte `i` of the answer.
inline std::uint8_t AnswerByte(AnswerBytes data, std::size_t i) {
    return i < data.size() ? data[i] : 0;
}

// One choice: the chosen option's number, counted from 1, in byte 0; 0 when none is chosen.
inline std::uint8_t ChosenOption(AnswerBytes data) {
    return AnswerByte(data, 0);
}
void SetChosenOption(AnswerData& data, std::uint8_t number);

// Several choices: option i, counted from 0, is ticked when bit i % 8 of byte i / 8 is set.
bool IsTicked(AnswerBytes data, std::size_t option);
void SetTicked(AnswerData& data, std::size_t option);
// The ticked options of the first MaxTickableOptions, in order.
std::vector<std::uint8_t> TickedOptions(AnswerBytes data);
// The bytes that hold the ticks of a question with `optionCount` options.
std::size_t TickedLength(std::size_t optionCount);

// A typed answer: its length in byte 0, its characters from byte 1.
inline std::string_view TypedText(AnswerBytes data) {
    if (data.empty())
        return {};
    return {reinterpret_cast<const char*>(data.data()) + 1,
            std::min<std::size_t>(data[0], data.size() - 1)};
}
// Lays `text`, cut to MaxTypedLength, out in `to`; returns the bytes it takes.
std::size_t LayOutTypedText(std::string_view text,
                            std::span<std::uint8_t, AnswerData::Capacity> to);
// Writes the laid-out text over the first bytes; those after it are left as they are.
void SetTypedText(AnswerData& data, std::string_view text);

// How many of the first bytes hold an answer of `kind` to a question with `optionCount` options:
// the choice, the ticks, or the length and the text; none for another kind.
std::size_t AnswerLength(std::uint8_t kind, std::size_t optionCount, AnswerBytes data);
