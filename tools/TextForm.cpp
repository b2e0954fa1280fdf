// The model's Windows-1251 texts as the tool reads and writes them: UTF-8.

#include "tools/TextForm.h"

#include "platform/Win1251.h"
#include "tools/ToolError.h"

#include <QList>
#include <QStringDecoder>

namespace {

// "U+20AC", for naming a character in a message.
std::string CodePointName(char32_t codePoint) {
    // Padding only fills up to four digits: 0x416 becomes U+0416, while 0x1F600 keeps all five.
    return "U+" +
           QString::number(quint32(codePoint), 16).toUpper().rightJustified(4, u'0').toStdString();
}

char32_t FirstCharacterWithoutCp1251Form(const QString& text) {
    // Going through UCS-4 joins surrogate pairs, so a character beyond U+FFFF is tested and named
    // as one code point.
    for (const char32_t codePoint : text.toUcs4())
        if (!Cp1251Byte(codePoint))
            return codePoint;
    return 0;
}

} // namespace

std::string Utf8FromModel(const std::string& cp1251) {
    return FromCp1251(cp1251).toStdString();
}

std::string ModelFromText(const QString& text, const std::string& fieldPath) {
    bool lossless = false;
    std::string cp1251 = ToCp1251(text, &lossless);
    if (!lossless)
        throw BadInput(fieldPath, "character " +
                                      CodePointName(FirstCharacterWithoutCp1251Form(text)) +
                                      " has no Windows-1251 form");
    return cp1251;
}

std::string ModelFromUtf8(std::string_view utf8, const std::string& fieldPath) {
    // Stateless makes a sequence cut off at the end an error, where a stateful decoder would wait
    // for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    // This is checked before the conversion, since decoding puts U+FFFD in place of bad bytes and
    // the message would otherwise blame that character.
    if (decoder.hasError())
        throw BadInput(fieldPath, "not valid UTF-8");
    return ModelFromText(text, fieldPath);
}
