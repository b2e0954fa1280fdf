#pragma once

#include "banks/ImportResult.h"

#include <QByteArray>
#include <QStringView>

// One reader per bank format; ImportBank picks among them.
ImportResult ImportGift(QStringView text);
ImportResult ImportAiken(QStringView text);
ImportResult ImportMoodleXml(const QByteArray& bytes);

// Calls `line` with each line of `text` (without its line break) and its
// 1-based number.
template <typename LineFunction>
void ForEachLine(QStringView text, LineFunction line) {
    int number = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QStringView current = text.mid(start, end - start);
        if (current.endsWith(QLatin1Char('\r')))
            current.chop(1);
        line(current, ++number);
        start = end + 1;
    }
}
