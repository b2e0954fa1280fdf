// The pictures an HTML text of a bank shows.

#include "banks/HtmlPictures.h"

namespace {

bool IsSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// The value of the attribute `src` in a tag's attributes; empty when none.
QString SourceOf(QStringView attributes) {
    for (qsizetype at = attributes.indexOf(QLatin1String("src"), 0, Qt::CaseInsensitive); at >= 0;
         at = attributes.indexOf(QLatin1String("src"), at + 3, Qt::CaseInsensitive)) {
        if (at > 0 && !IsSpace(attributes[at - 1]))
            continue;
        qsizetype i = at + 3;
        while (i < attributes.size() && IsSpace(attributes[i]))
            ++i;
        if (i >= attributes.size() || attributes[i] != QLatin1Char('='))
            continue;
        ++i;
        while (i < attributes.size() && IsSpace(attributes[i]))
            ++i;
        if (i >= attributes.size())
            return {};
        const QChar quote = attributes[i];
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            const qsizetype end = attributes.indexOf(quote, i + 1);
            return attributes.mid(i + 1, end < 0 ? -1 : end - i - 1).toString();
        }
        qsizetype end = i;
        while (end < attributes.size() && !IsSpace(attributes[end]))
            ++end;
        return attributes.mid(i, end - i).toString();
    }
    return {};
}

} // namespace

QStringList ShownPictureAddresses(QStringView html) {
    QStringList addresses;
    // A tag ends at its ">", or where the next <img begins when a ">" is
    // missing, so that no character is looked at twice.
    qsizetype tagEnd = -1;
    qsizetype next = html.indexOf(QLatin1String("<img"), 0, Qt::CaseInsensitive);
    while (next >= 0) {
        const qsizetype start = next + 4;
        next = html.indexOf(QLatin1String("<img"), start, Qt::CaseInsensitive);
        if (start < html.size() && !IsSpace(html[start]) && html[start] != QLatin1Char('/'))
            continue; // another tag, such as <image>
        if (tagEnd < start) {
            tagEnd = html.indexOf(QLatin1Char('>'), start);
            if (tagEnd < 0)
                tagEnd = html.size();
        }
        const qsizetype end = next < 0 ? tagEnd : std::min(tagEnd, next);
        if (const QString source = SourceOf(html.mid(start, end - start)); !source.isEmpty())
            addresses << source;
    }
    return addresses;
}
