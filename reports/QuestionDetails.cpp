// One question as the statistics tell it.

#include "reports/QuestionDetails.h"

#include "reports/ReportStrings.h"
#include "reports/StatisticsTable.h"

namespace {

// "3 (60,0 %)", or only the count when there is no share.
QString CountAndShare(std::uint32_t count, const std::optional<double>& share) {
    return share ? QStringLiteral("%1 (%2)").arg(count).arg(Figure(share, FigureForm::Percent))
                 : QString::number(count);
}

QString FiguresLine(const TestRec& question, std::size_t index, const QuestionStatistics& figures) {
    QStringList parts;
    for (const int column :
         {AttemptsColumn, MaxPointsColumn, FacilityColumn, GuessColumn, DeviationColumn,
          DiscriminationColumn, EfficiencyColumn, IntendedWeightColumn, EffectiveWeightColumn})
        parts << QStringLiteral("%1&nbsp;<b>%2</b>")
                     .arg(ColumnTitle(column).toHtmlEscaped(),
                          CellOf(question, index, figures, column).Text.toHtmlEscaped());
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString OptionTable(const TestRec& question, const QuestionStatistics& figures,
                    std::uint32_t groupSize) {
    const std::vector<OptionRow> rows = OptionRows(question, figures);
    if (rows.empty())
        return {};
    const bool groups = groupSize > 0;
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                  "width=\"100%\"><thead><tr><th width=\"6%\"></th>"
                                  "<th>Вариант</th><th width=\"16%\">Выбрали</th>");
    if (groups)
        html += QStringLiteral("<th width=\"14%\">Сильные</th><th width=\"14%\">Слабые</th>");
    html += QStringLiteral("</tr></thead>");
    for (const OptionRow& row : rows) {
        html += QStringLiteral("<tr><td>%1</td><td>%2%3</td><td align=\"right\">%4</td>")
                    .arg(row.Name.toHtmlEscaped(), row.Text.toHtmlEscaped(),
                         row.Correct ? QStringLiteral(" ✔") : QString(),
                         CountAndShare(row.Chosen, row.Share));
        if (groups)
            html += QStringLiteral("<td align=\"right\">%1</td><td align=\"right\">%2</td>")
                        .arg(Figure(row.StrongerShare, FigureForm::Percent),
                             Figure(row.WeakerShare, FigureForm::Percent));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString QuestionDetails(const TestRec& question, std::size_t index,
                        const QuestionStatistics& figures, std::uint32_t groupSize) {
    QString html = QStringLiteral("<p><b>Вопрос %1.</b> %2</p><p>%3</p>")
                       .arg(index + 1)
                       .arg(Html(question.Text), FiguresLine(question, index, figures));
    const QStringList notes = FlagAdviceLines(question, figures);
    for (const QString& note : notes)
        html += QStringLiteral("<p class=\"flag\">%1.</p>").arg(note.toHtmlEscaped());
    html += OptionTable(question, figures, groupSize);
    if (groupSize > 0)
        html += QStringLiteral("<p class=\"note\">Сильные и слабые — треть попыток с самыми "
                               "высокими и треть с самыми низкими баллами (по %1): какая доля "
                               "их ответов на вопрос выбрала вариант.</p>")
                    .arg(groupSize);
    return html;
}
