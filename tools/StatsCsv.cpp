// The statistics as CSV tables.

#include "grading/StatisticsTexts.h"
#include "common/Csv.h"
#include "tools/StatsReports.h"
#include "tools/TextForm.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Texts others typed (questions, answers, results) as a spreadsheet may show them.
std::string Cell(const std::string& cp1251) {
    return InertText(Utf8FromModel(cp1251));
}

// Adds five rows whether or not there is a spread. Without one the values are empty but the labels
// stay, so the table keeps the same rows for every protocol.
void AddSpread(Table& table, const std::string& name, const std::optional<Spread>& spread) {
    const auto row = [&](const std::string& figure, const std::string& value) {
        table.push_back({name + ": " + figure, value});
    };
    row("среднее", spread ? Decimal(spread->Mean, 2, "") : "");
    row("медиана", spread ? Decimal(spread->Median, 1, "") : "");
    row("СКО", spread ? Decimal(spread->StandardDeviation, 2, "") : "");
    row("минимум", spread ? std::to_string(spread->Minimum) : "");
    row("максимум", spread ? std::to_string(spread->Maximum) : "");
}

Table TestTable(const TestStatistics& figures) {
    Table table{{"Показатель", "Значение"}, {"Попыток", std::to_string(figures.Attempts)}};
    AddSpread(table, "Баллы", figures.Points);
    AddSpread(table, "Процент", figures.Percent);
    // The maximum varies only under a random subset.
    const auto& maxima = figures.MaxPoints;
    // Only the two ends are written here, not a full spread; with no spread for the maximum both
    // cells stay empty.
    table.push_back({"Максимум баллов: наименьший", maxima ? std::to_string(maxima->Minimum) : ""});
    table.push_back({"Максимум баллов: наибольший", maxima ? std::to_string(maxima->Maximum) : ""});
    table.push_back({"Альфа Кронбаха", Decimal(figures.Alpha, 4, "")});
    table.push_back({"KR-20", Decimal(figures.Kr20, 4, "")});
    table.push_back({"Вопросов в альфе и KR-20", std::to_string(figures.ReliabilityQuestions)});
    return table;
}

// Puts two of the four tables into one value, with an empty row between them: the results first,
// then how many attempts got each number of points.
Table DistributionTables(const TestStatistics& figures) {
    Table table{{"Результат", "Попыток"}};
    for (const ResultCount& result : figures.Results)
        table.push_back({Cell(ResultLine(result.Lines)), std::to_string(result.Attempts)});
    table.push_back({});
    table.push_back({"Баллы", "Попыток"});
    for (const ValueCount& count : figures.PointCounts)
        table.push_back({std::to_string(count.Value), std::to_string(count.Attempts)});
    return table;
}

Table QuestionRows(const CTest& test, const TestStatistics& figures) {
    Table table{{"№", "Вопрос", "Тип", "Ответов", "Макс. баллов", "Средний балл", "Лёгкость, %",
                 "СКО", "Дискриминация", "Замечания", "Ответы"}};
    // Figures and questions are matched by index alone, so figures must have been computed from
    // this same test, with its questions in the same order.
    for (std::size_t q = 0; q < figures.Questions.size(); ++q) {
        const QuestionStatistics& question = figures.Questions[q];
        const TestRec& asked = test.Questions()[q];
        // Facility is held as a fraction and the column is in percent: 0.725 becomes 72.5. A
        // missing facility stays missing and ends as an empty cell, not as 0.
        const std::optional<double> percent =
            question.Facility ? std::optional(*question.Facility * 100) : std::nullopt;
        // Eleven cells in the order of the eleven titles above; a column added to one must be
        // added to the other at the same place.
        table.push_back({std::to_string(q + 1), Cell(asked.Text), KindMark(asked.AnswerKind),
                         std::to_string(question.Attempts), std::to_string(question.MaxPoints),
                         Decimal(question.MeanPoints, 2, ""), Decimal(percent, 1, ""),
                         Decimal(question.StandardDeviation, 2, ""),
                         Decimal(question.Discrimination, 3, ""),
                         Utf8FromModel(Joined(FlagTexts(asked, question), "; ")),
                         Cell(AnswersGiven(asked, question))});
    }
    return table;
}

} // namespace

std::string StatisticsCsv(const CTest& test, const TestStatistics& figures) {
    // The mark comes once, at the very start, where spreadsheets look for it to recognise UTF-8.
    std::string csv = Utf8ByteOrderMark;
    for (const Table& table :
         {TestTable(figures), DistributionTables(figures), QuestionRows(test, figures)}) {
        // Puts a blank line between tables but none before the first. sizeof counts the array's
        // closing zero, so less one it is the mark's length, 3 bytes; a longer string means that a
        // table has already been written.
        if (csv.size() > sizeof Utf8ByteOrderMark - 1)
            csv += "\r\n";
        for (const std::vector<std::string>& row : table)
            csv += CsvRecord(row);
    }
    return csv;
}
