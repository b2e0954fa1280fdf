// The model's Windows-1251 texts as QString, and back.

#include "platform/Win1251.h"

#include <array>
#include <cstdint>

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Windows-1251 as Qt's codec has it, read from the codec once: a single-byte code page, so a
// character for each byte and a byte for each character it has.
class CodePage {
public:
    CodePage() {
        QString characters;
        std::array<bool, 256> single{};
        for (unsigned byte = 0; byte < 256; ++byte) {
            const char given = char(byte);
            const QString character = Decoder().decode(QByteArrayView(&given, 1));
            // A byte the codec gives no single character for reads as the replacement character.
            single[byte] = character.size() == 1;
            toUnicode_[byte] =
                single[byte] ? character.front().unicode() : char16_t(QChar::ReplacementCharacter);
            characters += QChar(toUnicode_[byte]);
        }
        // Each character the codec takes back to its own byte gets that byte. (An encoder that
        // met a character it lacks stays in error, so a failing whole is tried one by one.)
        QStringEncoder all = Encoder();
        const QByteArray bytes = all.encode(characters);
        const bool whole = !all.hasError() && bytes.size() == 256;
        for (unsigned byte = 0; byte < 256; ++byte) {
            const QByteArray back =
                whole ? bytes.mid(byte, 1) : Encoder().encode(characters.mid(byte, 1));
            if (single[byte] && back.size() == 1 &&
                static_cast<unsigned char>(back.front()) == byte) {
                fromUnicode_[toUnicode_[byte]] = std::uint8_t(byte);
                hasByte_[toUnicode_[byte]] = true;
            }
        }
    }

    char16_t Character(unsigned char byte) const { return toUnicode_[byte]; }
    // False for a character Windows-1251 lacks.
    bool Byte(char16_t character, char& byte) const {
        byte = char(fromUnicode_[character]);
        return hasByte_[character];
    }

private:
    static QStringDecoder Decoder() {
        return QStringDecoder("windows-1251", QStringConverter::Flag::Stateless);
    }
    static QStringEncoder Encoder() {
        return QStringEncoder("windows-1251", QStringConverter::Flag::Stateless);
    }

    std::array<char16_t, 256> toUnicode_{};
    std::array<std::uint8_t, 65536> fromUnicode_{};
    std::array<bool, 65536> hasByte_{};
};

const CodePage& Windows1251() {
    static const CodePage page;
    return page;
}

// The characters of Windows-1251 bytes; `lineBreaks` turns CR LF and lone CR into "\n".
QString Decode(const std::string& cp1251, bool lineBreaks) {
    const CodePage& page = Windows1251();
    QString text(qsizetype(cp1251.size()), Qt::Uninitialized);
    QChar* to = text.data();
    for (std::size_t i = 0; i < cp1251.size(); ++i) {
        const char byte = cp1251[i];
        if (lineBreaks && byte == '\r') {
            *to++ = u'\n';
            if (i + 1 < cp1251.size() && cp1251[i + 1] == '\n')
                ++i;
            continue;
        }
        *to++ = page.Character(static_cast<unsigned char>(byte));
    }
    text.truncate(to - text.data());
    return text;
}

// `lineBreaks` turns "\n" into CR LF (and CR LF stays as it is).
std::string Encode(QStringView text, bool lineBreaks, bool* lossless) {
    const CodePage& page = Windows1251();
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    bool clean = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t character = text[i].unicode();
        if (lineBreaks && character == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
            bytes += "\r\n";
            continue;
        }
        char byte = 0;
        if (page.Byte(character, byte))
            bytes.push_back(byte);
        else
            clean = false; // a surrogate pair falls out whole: neither half has a byte
    }
    if (lossless)
        *lossless = clean;
    return bytes;
}

} // namespace

QString FromCp1251(const std::string& cp1251) {
    return Decode(cp1251, false);
}

std::string ToCp1251(const QString& text, bool* lossless) {
    return Encode(text, false, lossless);
}

std::optional<char> Cp1251Byte(char32_t character) {
    char byte = 0;
    if (character > 0xFFFF || !Windows1251().Byte(char16_t(character), byte))
        return std::nullopt;
    return byte;
}

QString toUi(const std::string& cp1251) {
    return Decode(cp1251, true);
}

std::string fromUi(const QString& text) {
    return Encode(text, true, nullptr);
}
