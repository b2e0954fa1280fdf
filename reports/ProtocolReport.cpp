// The protocol on paper.

#include "reports/ProtocolReport.h"

#include "grading/StatisticsTexts.h"
#include "reports/ReportDocument.h"
#include "reports/ReportStrings.h"

std::unique_ptr<QTextDocument> ProtocolReport(const TestStatistics& figures, const QString& title) {
    ReportDocument document(QStringLiteral("Протокол теста ") + title);
    if (figures.AttemptResults.empty())
        return document.Finish(QStringLiteral("<p>Протокол пуст.</p>"));
    QString rows;
    for (std::size_t i = 0; i < figures.AttemptResults.size(); ++i) {
        const AttemptResult& attempt = figures.AttemptResults[i];
        rows +=
            QStringLiteral("<tr><td class=\"number\">%1</td><td>%2</td><td "
                           "class=\"number\">%3</td><td class=\"number\">%4</td><td "
                           "class=\"number\">%5&nbsp;%</td><td>%6</td></tr>")
                .arg(QString::number(i + 1), Html(attempt.User), QString::number(attempt.Points),
                     QString::number(attempt.MaxPoints), QString::number(attempt.Percent),
                     Html(ResultLine(figures.Results[attempt.Result].Lines)));
    }
    return document.Finish(
        QStringLiteral("<p>Попыток: %1; средний балл: %2; средний процент: %3.</p>"
                       "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
                       "style=\"font-size: 9pt\"><thead><tr><th width=\"5%\">№</th>"
                       "<th width=\"27%\">Данные тестируемых</th><th width=\"8%\">Баллы</th>"
                       "<th width=\"12%\">Максимум</th><th width=\"10%\">Процент</th>"
                       "<th width=\"38%\">Оценка</th></tr></thead>%4</table>")
            .arg(figures.Attempts)
            .arg(Figure(figures.Points->Mean, FigureForm::Points))
            .arg(Figure(figures.Percent->Mean / 100, FigureForm::Percent))
            .arg(rows));
}
