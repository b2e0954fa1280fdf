#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The 256 bytes of a given answer, laid out after its question's kind as
// AnswerLayout.h reads and writes them. Only the bytes up to the last one
// written are held; the others read as zero.
class AnswerData {
public:
    static constexpr std::size_t Capacity = 256;

    AnswerData() = default;
    // The first bytes; those past Capacity are left out.
    explicit AnswerData(std::span<const std::uint8_t> bytes);

    std::uint8_t operator[](std::size_t i) const {
        return i < held_.size() ? std::uint8_t(held_[i]) : 0;
    }
    // Holds the bytes up to `i` from now on.
    std::uint8_t& operator[](std::size_t i);
    static constexpr std::size_t size() { return Capacity; }

    // The held bytes up to the last one that is not zero.
    std::span<const std::uint8_t> Significant() const;

    // The held bytes, for the readers of AnswerLayout.h.
    operator std::span<const std::uint8_t>() const {
        return {reinterpret_cast<const std::uint8_t*>(held_.data()), held_.size()};
    }
    // The bytes from `first` on become zero.
    void ClearFrom(std::size_t first);

    bool operator==(const AnswerData& other) const;

private:
    std::string held_;
};

// A given answer: the question asked, whether the client took an answer for
// it (held in memory only), and the answer itself.
struct AnswerRec {
    std::uint16_t Question = 0;
    bool Done = false;
    AnswerData Data;

    bool operator==(const AnswerRec&) const = default;
};
