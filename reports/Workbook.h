#pragma once

#include "grading/StatisticsTexts.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QString>
#include <QStringList>

// An Excel workbook, written with libxlsxwriter a row at a time: each sheet opens with a bold
// heading row that stays in view, numbers are stored as numbers in the form of their figure
// (a percentage as a share the cell shows as "66,7 %" in a Russian spreadsheet), and each column
// is as wide as its longest text, within reason.
class Workbook {
public:
    // Throws FileError when the workbook's temporary files cannot be made.
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Starts a sheet (its name at most 31 characters); the rows that follow go to it.
    void AddSheet(const QString& name, const QStringList& headings);
    // Starts the next row of the current sheet; throws WorkbookTooLarge past Excel's rows.
    void NextRow();
    // The next cell of the row; throws WorkbookTooLarge past Excel's columns.
    void Number(const std::optional<double>& value, FigureForm form); // empty when absent
    void Text(const QString& text); // cut to the length a cell takes
    // A text that runs on over the empty cells beside it: its column is not widened for it.
    void Note(const QString& text);
    void Empty();

    // The bytes of the .xlsx file; the builder is spent. Throws FileError.
    std::vector<std::uint8_t> Finish();

private:
    class Writer;
    std::unique_ptr<Writer> writer_;
};

// What a workbook cannot hold: more rows or columns than Excel has.
class WorkbookTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
