// The statistics on paper.

#include "reports/StatisticsReport.h"

#include "reports/PointBins.h"
#include "reports/QuestionDetails.h"
#include "reports/ReportDocument.h"
#include "reports/ReportStrings.h"
#include "reports/StatisticsTable.h"

#include <algorithm>

namespace {

constexpr std::size_t MostPointBars = 25;

QString FiguresTable(const TestStatistics& figures) {
    const auto items = TestFigures(figures);
    QString rows;
    // Two label-value pairs to a row.
    for (std::size_t i = 0; i < items.size(); i += 2) {
        rows += QStringLiteral("<tr><td>%1</td><td align=\"right\"><b>%2</b></td>")
                    .arg(items[i].first, items[i].second);
        if (i + 1 < items.size())
            rows +=
                QStringLiteral("<td>&nbsp;&nbsp;&nbsp;%1</td><td align=\"right\"><b>%2</b></td>")
                    .arg(items[i + 1].first, items[i + 1].second);
        rows += QStringLiteral("</tr>");
    }
    QString advice;
    for (const QString& line : TestAdviceLines(figures))
        advice += QStringLiteral("<p>%1</p>").arg(line.toHtmlEscaped());
    return QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">%1</table>%2")
        .arg(rows, advice);
}

// Rows of a label, a count and a bar scaled to the largest count.
QString Distribution(const QString& heading, const QString& valueTitle,
                     const std::vector<std::pair<QString, std::uint32_t>>& rows) {
    std::uint32_t largest = 1;
    for (const auto& row : rows)
        largest = std::max(largest, row.second);
    QString html;
    for (const auto& [label, count] : rows)
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td><td>%3</td></tr>")
                    .arg(label.toHtmlEscaped(), QString::number(count),
                         count > 0 ? Bar(double(count) / largest) : QString());
    return QStringLiteral("<h2>%1</h2><table cellspacing=\"0\" cellpadding=\"2\" width=\"75%\">"
                          "<thead><tr><th width=\"45%\">%2</th><th width=\"12%\">Попыток</th>"
                          "<th width=\"43%\"></th></tr></thead>%3</table>")
        .arg(heading, valueTitle, html);
}

QString QuestionTable(const CTest& test, const TestStatistics& figures) {
    QString header;
    // Percentages of the page's width: the texts get the room, the figures what they need.
    constexpr int Widths[QuestionColumnCount] = {3, 20, 4, 6, 5, 7, 6, 5, 7, 7, 5, 6, 19};
    for (int column = 0; column < QuestionColumnCount; ++column)
        header += QStringLiteral("<th width=\"%1%\">%2</th>")
                      .arg(Widths[column])
                      .arg(ColumnTitle(column));
    QString rows;
    for (std::size_t q = 0; q < figures.Questions.size(); ++q) {
        const QuestionStatistics& question = figures.Questions[q];
        const TestRec& asked = test.Questions()[q];
        rows +=
            question.Flags ? QStringLiteral("<tr bgcolor=\"#fff3e0\">") : QStringLiteral("<tr>");
        for (int column = 0; column < QuestionColumnCount; ++column) {
            const QString text = column == FlagsColumn
                                     ? FlagAdviceLines(asked, question).join(QStringLiteral("; "))
                                     : CellOf(asked, q, question, column).Text;
            rows += QStringLiteral("<td%1>%2</td>")
                        .arg(IsFigureColumn(column)
                                 ? QStringLiteral(" align=\"right\" style=\"white-space: nowrap\"")
                                 : QString(),
                             text.toHtmlEscaped());
        }
        rows += QStringLiteral("</tr>");
    }
    return QStringLiteral(
               "<h2>Вопросы</h2><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
               "width=\"100%\" style=\"font-size: 8pt\"><thead><tr>%1</tr></thead>%2</table>")
        .arg(header, rows);
}

// Each question's options: how the class, its stronger and its weaker part chose them.
QString OptionTables(const CTest& test, const TestStatistics& figures) {
    QString html;
    for (std::size_t q = 0; q < figures.Questions.size(); ++q) {
        const TestRec& question = test.Questions()[q];
        const QString table = OptionTable(question, figures.Questions[q], figures.GroupSize);
        if (!table.isEmpty())
            html += QStringLiteral("<p><b>%1.</b> %2</p>")
                        .arg(q + 1)
                        .arg(Headline(question.Text, 160).toHtmlEscaped()) +
                    table;
    }
    if (html.isEmpty())
        return {};
    const QString groups =
        figures.GroupSize > 0
            ? QStringLiteral(" Сильные и слабые — треть попыток с самыми высокими и треть с "
                             "самыми низкими баллами (по %1): какая доля их ответов на вопрос "
                             "выбрала вариант.")
                  .arg(figures.GroupSize)
            : QString();
    return QStringLiteral("<h2>Ответы на вопросы</h2><div style=\"font-size: 8pt\">%1</div>"
                          "<p class=\"note\">Сколько раз выбран каждый вариант (для ввода ответа "
                          "— сколько раз совпал каждый засчитываемый ответ), ✔ — верный.%2</p>")
        .arg(html, groups);
}

QString Notes() {
    QString notes;
    for (const int column : {KindColumn, FacilityColumn, GuessColumn, DiscriminationColumn,
                             EfficiencyColumn, IntendedWeightColumn, EffectiveWeightColumn})
        notes +=
            QStringLiteral("<br>%1 — %2").arg(ColumnTitle(column), ColumnMeaning(column).toLower());
    return QStringLiteral(
               "<p class=\"note\">Баллы подсчитаны заново по текущим вопросам и правилам "
               "теста. Альфа Кронбаха и KR-20 — согласованность вопросов между собой "
               "(KR-20 — когда за каждый вопрос ставят либо 0, либо максимум); доля ошибки и "
               "стандартная ошибка — сколько случайного в баллах.%1</p>")
        .arg(notes);
}

} // namespace

std::unique_ptr<QTextDocument> StatisticsReport(const CTest& test, const TestStatistics& figures,
                                                const QString& title) {
    ReportDocument document(QStringLiteral("Статистика теста ") + title);
    QString body = FiguresTable(figures);
    std::vector<std::pair<QString, std::uint32_t>> results;
    for (const ResultCount& result : figures.Results)
        results.emplace_back(ResultLabel(result), result.Attempts);
    std::vector<std::pair<QString, std::uint32_t>> points;
    for (const PointBin& bin : PointBins(ChartedValues(figures), MostPointBars))
        points.emplace_back(bin.From == bin.To ? QString::number(bin.From)
                                               : QStringLiteral("%1–%2").arg(bin.From).arg(bin.To),
                            bin.Attempts);
    if (!results.empty())
        body += Distribution(QStringLiteral("Результаты"), QStringLiteral("Оценка"), results);
    if (!points.empty())
        body += MixedMaxima(figures) ? Distribution(QStringLiteral("Распределение процентов"),
                                                    QStringLiteral("Процент"), points)
                                     : Distribution(QStringLiteral("Распределение баллов"),
                                                    QStringLiteral("Баллы"), points);
    body += QuestionTable(test, figures) + Notes() + OptionTables(test, figures);
    return document.Finish(body);
}
