// GIFT's escapes, read and written.

#include "banks/GiftText.h"

namespace {

bool IsEscapable(QChar c) {
    return QStringView(u"~=#{}:\\").contains(c);
}

} // namespace

QString GiftUnescape(QStringView text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (IsEscapable(next) || next == QLatin1Char('n')) {
                plain += next == QLatin1Char('n') ? QLatin1Char('\n') : next;
                ++i;
                continue;
            }
        }
        plain += c;
    }
    return plain;
}

QString GiftEscape(QStringView text) {
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            escaped += QLatin1String("\\n");
            continue;
        }
        if (IsEscapable(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

qsizetype FindUnescaped(QStringView text, QStringView needle, qsizetype from) {
    const QChar first = needle.front();
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\'))
            ++i;
        else if (text[i] == first && text.mid(i).startsWith(needle))
            return i;
    }
    return -1;
}

qsizetype FormatMarkerLength(QStringView text) {
    for (const QLatin1String marker : {QLatin1String("[html]"), QLatin1String("[moodle]"),
                                       QLatin1String("[plain]"), QLatin1String("[markdown]")})
        if (text.startsWith(marker, Qt::CaseInsensitive))
            return marker.size();
    return 0;
}
