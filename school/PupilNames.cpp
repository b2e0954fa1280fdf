// Pupils' names and results as the school database keeps them.

#include "school/PupilNames.h"

#include "platform/Win1251.h"

#include <QStringList>

namespace {

// One line of text a database takes: no control characters (a NUL ends a text there).
QString OneLine(const QString& text) {
    QString line = text.simplified();
    line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return line;
}

} // namespace

QString NameKey(const QString& name) {
    QString key = OneLine(name).toCaseFolded();
    key.replace(QChar(0x0451), QChar(0x0435)); // ё -> е
    return key;
}

QString TestKey(const QString& name) {
    QString key = NameKey(name);
    if (key.endsWith(QLatin1String(".test")))
        key.chop(5);
    return key;
}

QString PupilName(const std::string& user) {
    return OneLine(toUi(user));
}

QString ResultText(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines)
        texts << OneLine(toUi(line));
    return texts.join(QLatin1Char(' '));
}
