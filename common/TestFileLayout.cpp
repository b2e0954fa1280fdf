// The edit password's key, part of the test file's layout.

#include "common/TestFileLayout.h"

#include "common/Numbering.h"

namespace test_file {

void ApplyPasswordKey(std::span<std::uint8_t> coded) {
    const std::string key = RomanNumeral(std::uint16_t(coded.size()));
    for (std::size_t i = 0; i < key.size() && i < coded.size(); ++i)
        coded[i] ^= static_cast<std::uint8_t>(key[i]);
}

} // namespace test_file
