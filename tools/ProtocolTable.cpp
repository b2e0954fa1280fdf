// The protocol as a table, for CSV.

#include "tools/ProtocolTable.h"

#include "grading/StatisticsTexts.h"
#include "common/Csv.h"
#include "tools/GradeReport.h"
#include "tools/TextForm.h"

namespace {

// Turns a test's protocol into rows of text, one header row and then one row per entry. The test
// is prepared once and shared by the grading of every entry. Answer columns come from AskCount in
// the header but from the entry's own answers in the rows.
std::vector<std::string> HeaderRow(const CTest& test) {
    std::vector<std::string> header = {"Данные тестируемых", "Баллы", "Максимум", "Процент",
                                       "Результат"};
    for (unsigned position = 1; position <= test.Options.AskCount; ++position)
        header.push_back("Ответ " + std::to_string(position));
    return header;
}

// Points, maximum, percentage and result lines come from one GradeEntry call, so they agree with
// each other; the cells must stay in the order of HeaderRow's titles.
std::vector<std::string> EntryRow(const PreparedTest& test, const PlpRec& entry) {
    const GradeReport report = GradeEntry(test, entry);
    std::vector<std::string> row = {InertText(Utf8FromModel(entry.User)),
                                    std::to_string(report.Points), std::to_string(report.MaxPoints),
                                    std::to_string(report.Percent),
                                    InertText(Utf8FromModel(ResultLine(report.Lines)))};
    for (auto given = entry.Answers.begin(); given != entry.Answers.end(); ++given)
        row.push_back(InertText(Utf8FromModel(GivenAnswerText(test, given.View()))));
    return row;
}

} // namespace

std::vector<std::vector<std::string>> ProtocolTable(const CTest& test) {
    const PreparedTest prepared(test);
    std::vector<std::vector<std::string>> table = {HeaderRow(test)};
    for (const PlpRec& entry : test.Protocol())
        table.push_back(EntryRow(prepared, entry));
    return table;
}
