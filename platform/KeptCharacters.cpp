// Which characters of a text a test file keeps.

#include "platform/KeptCharacters.h"

#include "common/TextCodec.h"
#include "platform/Win1251.h"

#include <QSet>

std::optional<char> KeptByte(char32_t character) {
    const std::optional<char> byte = Cp1251Byte(character);
    return byte && CodeHolds(*byte) ? byte : std::nullopt;
}

QStringList LostCharacters(const QString& text) {
    QStringList lost;
    QSet<char32_t> seen;
    for (const char32_t character : text.toUcs4()) {
        if (character == U'\r' || character == U'\n' || KeptByte(character) ||
            seen.contains(character))
            continue;
        seen.insert(character);
        lost << QString::fromUcs4(&character, 1);
    }
    return lost;
}
