// The cursors the test file is written and parsed with.

#include "common/ByteBuffer.h"

#include <cassert>

namespace {

constexpr std::size_t MeasuringBlock = 64 * 1024;

} // namespace

ByteWriter::ByteWriter(BlockSink& sink, std::size_t blockSize)
    : sink_(&sink), blockSize_(blockSize) {
    bytes_.reserve(blockSize);
}

ByteWriter ByteWriter::Measuring() {
    ByteWriter writer;
    writer.blockSize_ = MeasuringBlock;
    writer.measuring_ = true;
    return writer;
}

void ByteWriter::SkipMeasured(std::size_t count) {
    assert(measuring_);
    handedOn_ += count;
}

std::size_t ByteWriter::BlockRoom() const {
    return bytes_.size() < blockSize_ ? blockSize_ - bytes_.size() : 0;
}

void ByteWriter::HandOn() {
    if (!sink_ && !measuring_)
        return;
    if (sink_ && !bytes_.empty())
        sink_->Take(bytes_);
    handedOn_ += bytes_.size();
    bytes_.clear();
}
