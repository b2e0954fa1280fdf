// Any coded bytes decode without fault, and whatever they decode to is
// coded back to the same text.

#include "common/TextCodec.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const auto limit = std::uint16_t(data[0] | (data[1] << 8));
    const char* lineBreak = (data[2] & 1) ? "\r" : "\r\n";
    const std::span<const std::uint8_t> coded(data + 3, size - 3);

    // A text of spaces and line breaks only is kept as an empty one.
    const std::string text = DecodeText(coded, limit, lineBreak);
    const bool blank = text.find_first_not_of(" \r\n") == std::string::npos;
    if (!blank && text.size() <= MaxCodedLength &&
        DecodeText(EncodeText(text), std::uint16_t(text.size()), lineBreak) != text)
        std::abort();

    // Coding plain bytes keeps some of them, in order, and invents none.
    const std::string plain(reinterpret_cast<const char*>(coded.data()), coded.size());
    const std::string stored =
        DecodeText(EncodeText(plain), std::uint16_t(std::min(plain.size(), MaxCodedLength)), "\r");
    std::size_t at = 0;
    for (char c : stored) {
        at = plain.find(c, at);
        if (at == std::string::npos)
            std::abort();
        ++at;
    }
    return 0;
}
