// The school's results as a table and as CSV.

#include "school/SchoolResultsTable.h"

#include "common/Csv.h"

namespace {

// The columns that hold what people typed, kept from being run as a spreadsheet formula.
constexpr std::size_t Typed[] = {0, 1, 2, 6};

} // namespace

const std::vector<std::string>& ResultsHeader() {
    static const std::vector<std::string> header = {
        "Класс", "Ученик", "Тест", "Баллы", "Максимум", "Процент", "Результат", "Дата", "Попыток"};
    return header;
}

std::vector<std::string> ResultCells(const SchoolResult& result) {
    return {result.SchoolClass.toStdString(),
            result.Pupil.toStdString(),
            result.Test.toStdString(),
            std::to_string(result.Points),
            std::to_string(result.MaxPoints),
            std::to_string(result.Percent),
            result.Result.toStdString(),
            result.EndedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString(),
            std::to_string(result.Attempts)};
}

std::string ResultsCsv(const std::vector<SchoolResult>& results) {
    std::string csv = std::string(Utf8ByteOrderMark) + CsvRecord(ResultsHeader());
    for (const SchoolResult& result : results) {
        std::vector<std::string> row = ResultCells(result);
        for (const std::size_t typed : Typed)
            row[typed] = InertText(row[typed]);
        csv += CsvRecord(row);
    }
    return csv;
}
