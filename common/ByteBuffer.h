#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// The cursors the test file is written and parsed with.

// Where a writer's bytes go, a block at a time. A sink may change a block
// before it passes it on.
class BlockSink {
public:
    virtual ~BlockSink() = default;
    virtual void Take(std::span<std::uint8_t> block) = 0;
};

class ByteWriter {
public:
    // Keeps every byte written, for Bytes() and Take().
    ByteWriter() = default;
    // Hands the bytes on to `sink` in blocks of about `blockSize` bytes.
    ByteWriter(BlockSink& sink, std::size_t blockSize);
    // Keeps no bytes, only counts them: what a file will take.
    static ByteWriter Measuring();

    void Put(std::uint8_t byte) { bytes_.push_back(byte); }
    void Append(std::span<const std::uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    // Room for `count` more bytes, for a caller that fills them in place.
    std::span<std::uint8_t> Extend(std::size_t count) {
        const std::size_t start = bytes_.size();
        bytes_.resize(start + count);
        return std::span(bytes_).subspan(start);
    }
    // Bytes written so far, handed on or not.
    std::size_t Size() const { return handedOn_ + bytes_.size(); }

    bool IsMeasuring() const { return measuring_; }
    // Counts bytes without their values; only a measuring writer takes this.
    void SkipMeasured(std::size_t count);
    // Room left before the block is full; a writer that keeps everything
    // never fills one.
    std::size_t BlockRoom() const;
    // Hands the block on once it is full.
    void HandOnFullBlock() {
        if (bytes_.size() >= blockSize_)
            HandOn();
    }
    // Hands on what is left.
    void Finish() { HandOn(); }

    // The bytes kept (a writer without a sink: all of them).
    std::vector<std::uint8_t>& Bytes() { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    void HandOn();

    std::vector<std::uint8_t> bytes_;
    BlockSink* sink_ = nullptr;
    std::size_t blockSize_ = SIZE_MAX;
    std::size_t handedOn_ = 0;
    bool measuring_ = false;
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
