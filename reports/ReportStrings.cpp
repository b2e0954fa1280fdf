// Texts of the statistics window and the printed reports.

#include "reports/ReportStrings.h"

#include "common/Cp1251Literal.h"
#include "platform/Win1251.h"

#include <QFileInfo>

QString Figure(const std::optional<double>& value, FigureForm form) {
    return toUi(FigureText(value, form, Cp1251("—")));
}

QString Html(const std::string& cp1251) {
    return toUi(cp1251).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString Headline(const std::string& cp1251, int characters) {
    const QString line = toUi(cp1251).section(QLatin1Char('\n'), 0, 0);
    return line.size() > characters ? line.left(characters - 1) + QStringLiteral("…") : line;
}

QString TestName(const QString& path) {
    return QStringLiteral("«%1»").arg(QFileInfo(path).completeBaseName());
}
