#include "Win1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr char CodecName[] = "windows-1251";

} // namespace

QString FromCp1251(const std::string& cp1251) {
    QStringDecoder decoder(CodecName);
    return decoder.decode(QByteArrayView(cp1251.data(), qsizetype(cp1251.size())));
}

std::string ToCp1251(const QString& text, bool* lossless) {
    QStringEncoder encoder(CodecName, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    bool clean = !encoder.hasError();
    if (!clean) {
        // Encode character by character, leaving out the ones that fail.
        bytes.clear();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QStringEncoder single(CodecName, QStringConverter::Flag::Stateless);
            const QByteArray part = single.encode(QStringView(text).mid(i, length));
            if (!single.hasError())
                bytes += part;
            i += length - 1;
        }
    }
    if (lossless)
        *lossless = clean;
    return bytes.toStdString();
}

QString toUi(const std::string& cp1251) {
    QString text = FromCp1251(cp1251);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string fromUi(const QString& text) {
    QString withBreaks = text;
    withBreaks.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    withBreaks.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ToCp1251(withBreaks);
}
