#pragma once

#include "common/ByteBuffer.h"

#include <cstdint>

// Counts, lengths, picture sizes and scramble positions of the test file take
// one to eight bytes: seven bits a byte with a continuation flag in bit 0, and
// a flagless eighth byte for bits 49..56. Only the magnitude is stored.

// Returns the number of bytes written (1..8).
int WriteVarInt(ByteWriter& out, std::int64_t value);

struct VarIntRead {
    std::uint64_t Value = 0;
    int Length = 0; // bytes consumed, 1..8
};

// Reads one value and leaves the reader just after its last byte.
// Throws TruncatedData when the data ends inside the value.
VarIntRead ReadVarInt(ByteReader& in);

int BitCount(std::uint64_t value);
