// The test file's variable-length integers.

#include "common/VarInt.h"

#include <bit>

int WriteVarInt(ByteWriter& out, std::int64_t value) {
    const std::uint64_t m =
        value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    std::uint8_t bytes[8] = {std::uint8_t((m & 0x7F) << 1)};
    int count = 1;
    // Another byte follows when m exceeds the group mask 0x7F * 128^k.
    for (int k = 1; k <= 6 && m > (std::uint64_t(0x7F) << (7 * (k - 1))); ++k) {
        bytes[k - 1] |= 1;
        bytes[k] = std::uint8_t(((m >> (7 * k)) & 0x7F) << 1);
        count = k + 1;
    }
    if (m > (std::uint64_t(0x7F) << 42)) {
        bytes[6] |= 1;
        bytes[7] = std::uint8_t(m >> 49);
        count = 8;
    }
    out.Append({bytes, std::size_t(count)});
    return count;
}

VarIntRead ReadVarInt(ByteReader& in) {
    VarIntRead result;
    std::uint8_t byte = in.Get();
    result.Length = 1;
    result.Value = byte >> 1;
    while ((byte & 1) && result.Length < 7) {
        byte = in.Get();
        result.Value |= std::uint64_t(byte >> 1) << (7 * result.Length);
        ++result.Length;
    }
    if (byte & 1) {
        result.Value |= std::uint64_t(in.Get()) << 49;
        result.Length = 8;
    }
    return result;
}

int BitCount(std::uint64_t value) {
    return std::popcount(value);
}
