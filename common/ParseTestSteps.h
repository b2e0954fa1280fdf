#pragma once

// Steps of the reader for a file read a block at a time.

#include "common/TestFile.h"

#include <cstdint>
#include <span>
#include <vector>

namespace test_file {

// The positions the writer scrambled, listed in `list`, which starts at byte
// `listOffset` of the file; each is checked against the content's end.
// Throws DamagedTestData.
std::vector<std::uint64_t> ScramblePositions(std::span<const std::uint8_t> list,
                                             std::uint64_t listOffset, std::uint64_t contentEnd,
                                             std::uint32_t count);

// ParseTest for bytes whose scramble pass has already been undone.
ParseResult ParseUnscrambled(FileBytes file, CTest& test, std::string* reason,
                             const ProtocolEntrySink& eachEntry);

} // namespace test_file
