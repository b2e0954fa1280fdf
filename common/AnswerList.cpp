// The given answers of a protocol entry, packed.

#include "common/AnswerList.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

// An answer is a head, then, when its Data holds a byte that is not zero, the
// number of significant bytes less one and the bytes. The head is the
// question's index shifted left by two, the Done flag in bit 1 and whether
// bytes follow in bit 0, in seven-bit groups, least significant first, with a
// continuation flag in bit 7.

namespace {

constexpr std::size_t Stride = 16;
// A head of up to three bytes, a length byte and the data.
constexpr std::size_t LongestAnswer = 3 + 1 + AnswerData::Capacity;

} // namespace

std::size_t AnswerList::Encode(std::uint16_t question, bool done,
                               std::span<const std::uint8_t> data, std::uint8_t* to) {
    std::size_t significant = std::min(data.size(), AnswerData::Capacity);
    while (significant > 0 && data[significant - 1] == 0)
        --significant;
    std::uint32_t head =
        (std::uint32_t(question) << 2) | (done ? DoneBit : 0) | (significant > 0 ? HasDataBit : 0);
    std::size_t size = 0;
    for (; head >= 0x80; head >>= 7)
        to[size++] = std::uint8_t(head | 0x80);
    to[size++] = std::uint8_t(head);
    if (significant > 0) {
        to[size++] = std::uint8_t(significant - 1);
        std::copy_n(data.begin(), significant, to + size);
        size += significant;
    }
    return size;
}

AnswerRec AnswerList::const_iterator::operator*() const {
    return list_->Decode(offset_);
}

AnswerView AnswerList::const_iterator::View() const {
    return list_->ViewAt(offset_);
}

AnswerList::const_iterator& AnswerList::const_iterator::operator++() {
    offset_ = list_->Next(offset_);
    ++index_;
    return *this;
}

AnswerList::AnswerList(std::initializer_list<AnswerRec> answers) {
    for (const AnswerRec& answer : answers)
        push_back(answer);
}

const AnswerRec AnswerList::operator[](std::size_t index) const {
    assert(index < count_);
    return Decode(OffsetOf(index));
}

AnswerList::const_iterator AnswerList::From(std::size_t index) const {
    if (index >= count_)
        return end();
    return {this, index, OffsetOf(index)};
}

void AnswerList::push_back(const AnswerRec& answer) {
    Append(answer.Question, answer.Done, answer.Data.Significant());
}

void AnswerList::Append(std::uint16_t question, bool done, std::span<const std::uint8_t> data) {
    if (bytes_.size() + LongestAnswer > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many given answers");
    if (count_ % Stride == 0)
        starts_.push_back(std::uint32_t(bytes_.size()));
    std::uint8_t encoded[LongestAnswer];
    const std::size_t size = Encode(question, done, data, encoded);
    bytes_.insert(bytes_.end(), encoded, encoded + size);
    ++count_;
}

void AnswerList::pop_back() {
    assert(count_ > 0);
    --count_;
    bytes_.resize(OffsetOf(count_));
    if (count_ % Stride == 0)
        starts_.pop_back();
}

void AnswerList::Set(std::size_t index, const AnswerRec& answer) {
    assert(index < count_);
    std::uint8_t encoded[LongestAnswer];
    const std::size_t size =
        Encode(answer.Question, answer.Done, answer.Data.Significant(), encoded);
    const std::size_t begin = OffsetOf(index);
    const std::size_t oldSize = Next(begin) - begin;
    const auto at = bytes_.begin() + std::ptrdiff_t(begin);
    if (size > oldSize)
        bytes_.insert(at + std::ptrdiff_t(oldSize), size - oldSize, 0);
    else
        bytes_.erase(at + std::ptrdiff_t(size), at + std::ptrdiff_t(oldSize));
    std::copy_n(encoded, size, bytes_.begin() + std::ptrdiff_t(begin));
    for (std::size_t k = index / Stride + 1; k < starts_.size(); ++k)
        starts_[k] = std::uint32_t(starts_[k] + size - oldSize);
}

void AnswerList::assign(std::size_t count, const AnswerRec& answer) {
    clear();
    for (std::size_t i = 0; i < count; ++i)
        push_back(answer);
}

void AnswerList::clear() {
    bytes_.clear();
    starts_.clear();
    count_ = 0;
}

void AnswerList::shrink_to_fit() {
    bytes_.shrink_to_fit();
    starts_.shrink_to_fit();
}

AnswerRec AnswerList::Decode(std::size_t offset) const {
    const AnswerView view = ViewAt(offset);
    AnswerRec answer;
    answer.Question = view.Question;
    answer.Done = view.Done;
    if (!view.Data.empty())
        answer.Data = AnswerData(view.Data);
    return answer;
}

AnswerView AnswerList::ViewAt(std::size_t offset) const {
    const std::uint8_t* at = bytes_.data() + offset;
    return ReadAnswer(at);
}

std::size_t AnswerList::Next(std::size_t offset) const {
    const std::uint8_t* at = bytes_.data() + offset;
    ReadAnswer(at);
    return std::size_t(at - bytes_.data());
}

std::size_t AnswerList::OffsetOf(std::size_t index) const {
    std::size_t offset = starts_[index / Stride];
    for (std::size_t i = index - index % Stride; i < index; ++i)
        offset = Next(offset);
    return offset;
}
