// Reading a bank file whole: its encoding, its format's reader, and the questions it gives.

#include "banks/BankImport.h"

#include "banks/BankReaders.h"

#include <algorithm>

#include <QStringDecoder>

namespace {

struct BankText {
    QString Text;
    std::string Encoding;
    std::vector<ImportNote> Notes;
};

// The length of the UTF-8 sequence at `at`; 0 when the bytes there are none.
int SequenceLength(QByteArrayView bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned low = 0x80;  // the second byte's range, narrowed against overlong forms,
    unsigned high = 0xBF; // surrogates and code points past U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (at + length > bytes.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

// The bytes as UTF-8 without the ones that are not, which are noted by line.
struct Utf8Reading {
    QByteArray Valid;
    qsizetype Characters = 0; // of more than one byte
    qsizetype Stray = 0;
    std::vector<ImportNote> Notes;
};

Utf8Reading ReadUtf8(QByteArrayView bytes) {
    Utf8Reading reading;
    reading.Valid.reserve(bytes.size());
    int line = 1;
    // Valid bytes are copied a run at a time, not a character at a time.
    qsizetype runStart = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            line += bytes[at] == '\n' ? 1 : 0;
            ++at;
            continue;
        }
        const int length = SequenceLength(bytes, at);
        if (length == 0) {
            reading.Valid.append(bytes.data() + runStart, at - runStart);
            runStart = at + 1;
            const QString hex =
                QStringLiteral("%1")
                    .arg(uint(static_cast<unsigned char>(bytes[at])), 2, 16, QLatin1Char('0'))
                    .toUpper();
            if (reading.Notes.empty() || reading.Notes.back().Line != line)
                reading.Notes.push_back({line, NoteKind::StrayBytes, hex.toStdString()});
            else
                reading.Notes.back().Detail.append(" ").append(hex.toStdString());
            ++reading.Stray;
            ++at;
            continue;
        }
        ++reading.Characters;
        at += length;
    }
    reading.Valid.append(bytes.data() + runStart, bytes.size() - runStart);
    return reading;
}

// As a byte-order mark says; else as UTF-8 when most of the characters past
// ASCII are, the stray bytes left out and noted; else as Windows-1251.
BankText DecodeBankText(const QByteArray& bytes) {
    const std::optional<QStringConverter::Encoding> marked =
        QStringConverter::encodingForData(bytes);
    if (marked && *marked != QStringConverter::Utf8) {
        QStringDecoder decoder(*marked);
        return {decoder.decode(bytes), QStringConverter::nameForEncoding(*marked), {}};
    }
    Utf8Reading utf8 = ReadUtf8(bytes);
    if (marked || utf8.Stray < utf8.Characters || utf8.Stray == 0) {
        QStringDecoder decoder(QStringConverter::Utf8);
        return {decoder.decode(utf8.Valid), "UTF-8", std::move(utf8.Notes)};
    }
    return {QStringDecoder("windows-1251").decode(bytes), "Windows-1251", {}};
}

ImportResult ImportText(const QByteArray& bytes, ImportResult (*read)(QStringView)) {
    BankText text = DecodeBankText(bytes);
    ImportResult result = read(text.Text);
    result.Encoding = text.Encoding;
    result.Notes.insert(result.Notes.begin(), text.Notes.begin(), text.Notes.end());
    return result;
}

ImportResult ImportOfFormat(const QByteArray& bytes, BankFormat format) {
    switch (format) {
    case BankFormat::Gift:
        return ImportText(bytes, ImportGift);
    case BankFormat::Aiken:
        return ImportText(bytes, ImportAiken);
    case BankFormat::MoodleXml:
        return ImportMoodleXml(bytes);
    }
    return {};
}

} // namespace

ImportResult ImportBank(const QByteArray& bytes, BankFormat format) {
    ImportResult result = ImportOfFormat(bytes, format);
    std::stable_sort(result.Notes.begin(), result.Notes.end(),
                     [](const ImportNote& a, const ImportNote& b) { return a.Line < b.Line; });
    return result;
}
