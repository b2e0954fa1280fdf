// Reading a test file from disk. The scramble pass is undone block by block
// as the bytes come in, while each block is still in the processor's cache:
// done afterwards, its few XORs a page would touch every page of a large file
// once more, which costs about as much as reading it.

#include "common/ParseTestSteps.h"
#include "common/TestFile.h"
#include "common/TestFileLayout.h"

#include <algorithm>
#include <optional>

using namespace test_file;

namespace {

constexpr std::size_t LongestPosition = 8;

// The scrambled positions in the order of the file, read ahead of the
// content; nothing when the file's head or list are not as a test file has
// them, which a reading of the whole file then reports.
std::optional<std::vector<std::uint64_t>> PositionsAhead(const WholeFileReader& file) {
    const std::vector<std::uint8_t> head = file.ReadAt(0, ContentOffset);
    if (head.size() < ContentOffset)
        return std::nullopt;
    const std::uint8_t* size = head.data() + SizeFieldOffset;
    const std::uint32_t sizeField =
        size[0] | (size[1] << 8) | (size[2] << 16) | (std::uint32_t(size[3]) << 24);
    const std::uint64_t contentEnd = std::uint64_t(sizeField) + ContentOffset;
    if (contentEnd > file.Size())
        return std::nullopt;
    const std::uint32_t count = ScrambleCount(sizeField);
    const std::vector<std::uint8_t> list = file.ReadAt(
        contentEnd, std::size_t(std::min<std::uint64_t>(file.Size() - contentEnd,
                                                        std::uint64_t(count) * LongestPosition)));
    try {
        std::vector<std::uint64_t> positions =
            ScramblePositions(list, contentEnd, contentEnd, count);
        std::sort(positions.begin(), positions.end());
        return positions;
    } catch (const DamagedTestData&) {
        return std::nullopt;
    }
}

} // namespace

ParseResult ReadTestFile(const std::filesystem::path& path, CTest& test, std::string* reason,
                         const ProtocolEntrySink& eachEntry) {
    WholeFileReader file(path);
    const std::optional<std::vector<std::uint64_t>> positions = PositionsAhead(file);
    if (!positions)
        return ParseTest(file.ReadAll(), test, reason, eachEntry);
    auto next = positions->begin();
    FileBytes bytes = file.ReadAll([&](std::uint64_t offset, std::span<std::uint8_t> block) {
        for (const std::uint64_t end = offset + block.size();
             next != positions->end() && *next < end; ++next)
            block[std::size_t(*next - offset)] ^= ScrambleMask(*next);
    });
    if (bytes.Size != file.Size()) {
        // Changed while it was read: what was read ahead may not belong to it.
        return ParseTest(ReadFileBytes(path), test, reason, eachEntry);
    }
    return ParseUnscrambled(std::move(bytes), test, reason, eachEntry);
}
