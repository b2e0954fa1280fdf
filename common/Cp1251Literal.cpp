// The program's UTF-8 literals in Windows-1251, as the core keeps every text.

#include "common/Cp1251Literal.h"

namespace {

char FromCodePoint(char32_t c) {
    if (c < 0x80)
        return char(c);
    if (c >= 0x410 && c <= 0x44F)
        return char(0xC0 + (c - 0x410));
    switch (c) {
    case 0x401:
        return char(0xA8); // Ё
    case 0x451:
        return char(0xB8); // ё
    case 0x2116:
        return char(0xB9); // №
    case 0xAB:
        return char(0xAB); // «
    case 0xBB:
        return char(0xBB); // »
    case 0xA4:
        return char(0xA4); // ¤
    case 0xB7:
        return char(0xB7); // ·
    case 0x2022:
        return char(0x95); // •
    case 0x2013:
        return char(0x96); // –
    case 0x2014:
        return char(0x97); // —
    case 0x2026:
        return char(0x85); // …
    default:
        return '?';
    }
}

} // namespace

std::string Cp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t c = lead;
        int extra = 0;
        if (lead >= 0xF0) {
            c = lead & 0x07;
            extra = 3;
        } else if (lead >= 0xE0) {
            c = lead & 0x0F;
            extra = 2;
        } else if (lead >= 0xC0) {
            c = lead & 0x1F;
            extra = 1;
        }
        ++i;
        for (; extra > 0 && i < utf8.size(); --extra, ++i)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        out.push_back(FromCodePoint(c));
    }
    return out;
}
