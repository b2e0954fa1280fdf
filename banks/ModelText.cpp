#include "ModelText.h"

#include "Win1251.h"

namespace {

void NoteLostCharacters(const QString& text, QString& lost) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        if (character.at(0).unicode() < 0x80 || lost.contains(character))
            continue;
        bool kept = true;
        ToCp1251(character, &kept);
        if (!kept)
            lost += character;
    }
}

} // namespace

std::string ModelText(const QString& text, QString& lost) {
    QString breaks = text;
    breaks.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    breaks.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    breaks.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    bool lossless = true;
    std::string converted = ToCp1251(breaks, &lossless);
    if (!lossless)
        NoteLostCharacters(breaks, lost);
    return converted;
}
