// One given answer: the bytes up to the last one written.

#include "common/AnswerRec.h"

#include <algorithm>

AnswerData::AnswerData(std::span<const std::uint8_t> bytes) {
    std::size_t size = std::min(bytes.size(), Capacity);
    while (size > 0 && bytes[size - 1] == 0)
        --size;
    held_.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
}

std::uint8_t& AnswerData::operator[](std::size_t i) {
    assert(i < Capacity);
    if (i >= held_.size())
        held_.resize(i + 1, '\0');
    return reinterpret_cast<std::uint8_t&>(held_[i]);
}

std::span<const std::uint8_t> AnswerData::Significant() const {
    std::size_t size = held_.size();
    while (size > 0 && held_[size - 1] == '\0')
        --size;
    return {reinterpret_cast<const std::uint8_t*>(held_.data()), size};
}

void AnswerData::ClearFrom(std::size_t first) {
    if (first < held_.size())
        held_.resize(first);
}

bool AnswerData::operator==(const AnswerData& other) const {
    return std::ranges::equal(Significant(), other.Significant());
}
