#pragma once

#include "HugePages.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// The test file is built and parsed in memory; these are the two cursors.

class ByteWriter {
public:
    void Put(std::uint8_t byte) { bytes_.push_back(byte); }
    void Append(std::span<const std::uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    std::size_t Size() const { return bytes_.size(); }
    // Room for `total` bytes in all, so that a large file is built without moves.
    void Reserve(std::size_t total) { ReserveLarge(bytes_, total); }
    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Raised by ByteReader when the data ends before what it is asked to read.
struct TruncatedData : std::runtime_error {
    TruncatedData() : std::runtime_error("data cut short") {}
};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data, std::size_t position = 0)
        : data_(data), position_(position) {}

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return data_.size() - position_; }
    bool AtEnd() const { return position_ >= data_.size(); }

    std::uint8_t Get() {
        if (AtEnd())
            throw TruncatedData();
        return data_[position_++];
    }
    std::span<const std::uint8_t> Take(std::uint64_t count) {
        if (count > Remaining())
            throw TruncatedData();
        auto part = data_.subspan(position_, std::size_t(count));
        position_ += std::size_t(count);
        return part;
    }
    // The bytes from here on, without consuming them.
    std::span<const std::uint8_t> Rest() const { return data_.subspan(position_); }
    void Skip(std::size_t count) { Take(count); }

private:
    std::span<const std::uint8_t> data_;
    std::size_t position_;
};
