// Excel workbooks through libxlsxwriter.

#include "reports/Workbook.h"

#include "common/FileIO.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <xlsxwriter.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Excel's limits: rows and columns of a sheet, characters of a cell.
constexpr std::uint32_t MostRows = 1048576;
constexpr std::uint32_t MostColumns = 16384;
// Compared with QString::size, so it counts UTF-16 units.
constexpr qsizetype LongestText = 32767;
// Column widths, in characters.
constexpr double NarrowestColumn = 6;
constexpr double WidestColumn = 60;

// Points and Correlation share the default, two decimals.
const char* NumberFormat(FigureForm form) {
    switch (form) {
    case FigureForm::Count:
        return "0";
    case FigureForm::Percent:
        return "0.0%";
    case FigureForm::Reliability:
        return "0.000";
    default:
        return "0.00";
    }
}

// The characters XML cannot carry (control characters other than tab and line break) become
// spaces.
std::string CellText(QString text) {
    // A text of 32767 stays whole; one of 32768 becomes its first 32766 and an ellipsis, again
    // 32767.
    if (text.size() > LongestText)
        text = text.left(LongestText - 1) + QChar(0x2026);
    for (QChar& c : text)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text.toStdString();
}

} // namespace

// Keeps the libxlsxwriter state out of the header, with a cursor, row_ and column_, that moves
// only forward within a sheet.
class Workbook::Writer {
public:
    Writer() {
        if (!folder_.isValid())
            throw FileError(QDir::tempPath().toStdString(), "cannot make a temporary folder");
        path_ = folder_.filePath(QStringLiteral("workbook.xlsx")).toStdString();
        tmpdir_ = folder_.path().toStdString();
        lxw_workbook_options options{};
        // Keeps only the current row in memory, so cells must be written row by row from the top;
        // a row left behind cannot be changed.
        options.constant_memory = 1;
        options.tmpdir = tmpdir_.data();
        book_ = workbook_new_opt(path_.c_str(), &options);
        if (!book_)
            throw FileError(path_, "cannot start the workbook");
        heading_ = workbook_add_format(book_);
        format_set_bold(heading_);
        format_set_bg_color(heading_, 0xE8E8E8);
        // Number finds a format by the enumerator's value, so this list must follow the order in
        // which FigureForm declares them.
        for (const FigureForm form : {FigureForm::Count, FigureForm::Points, FigureForm::Percent,
                                      FigureForm::Correlation, FigureForm::Reliability}) {
            lxw_format* format = workbook_add_format(book_);
            format_set_num_format(format, NumberFormat(form));
            numbers_.push_back(format);
        }
    }

    ~Writer() {
        // Still set only if Finish did not close it, as after an exception; closing frees the
        // library's memory while the temporary folder still exists.
        if (book_)
            workbook_close(book_);
    }

    void AddSheet(const QString& name, const QStringList& headings) {
        // The previous sheet's widths are known only now that its last row is written; before the
        // first sheet this does nothing.
        SetWidths();
        sheet_ = workbook_add_worksheet(book_, name.toStdString().c_str());
        if (!sheet_)
            throw FileError(path_, "cannot add the sheet");
        row_ = 0;
        column_ = 0;
        widths_.clear();
        for (const QString& heading : headings)
            Put(CellText(heading), heading.size(), heading_);
        worksheet_freeze_panes(sheet_, 1, 0);
    }

    void NextRow() {
        // Rows count from 0 and the headings take row 0, which leaves 1048575 rows for the data.
        if (++row_ >= MostRows)
            throw WorkbookTooLarge("more than " + std::to_string(MostRows) + " rows for one sheet");
        column_ = 0;
    }

    void Number(const std::optional<double>& value, FigureForm form) {
        if (!value) {
            Empty();
            return;
        }
        Check();
        // The width comes from the figure's text form, not from the full digits of the double.
        const std::size_t shown = FigureText(*value, form, "").size();
        worksheet_write_number(sheet_, row_, lxw_col_t(column_), *value,
                               numbers_[std::size_t(form)]);
        Widen(double(shown));
        ++column_;
    }

    void Text(const QString& text) {
        // The longest line decides the width.
        qsizetype longest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            longest = std::max(longest, line.size());
        Put(CellText(text), longest, nullptr);
    }

    // A length of 0 leaves the column no wider than it was.
    void Note(const QString& text) { Put(CellText(text), 0, nullptr); }

    void Empty() {
        Check();
        ++column_;
    }

    std::vector<std::uint8_t> Finish() {
        SetWidths();
        const lxw_error error = workbook_close(book_);
        // workbook_close frees the book even when it fails, so the pointer is cleared before the
        // throw, or the destructor would close it twice.
        book_ = nullptr;
        if (error != LXW_NO_ERROR)
            throw FileError(path_, lxw_strerror(error));
        // The file has to be read here, since its folder is deleted with the Writer.
        return ReadWholeFile(path_);
    }

private:
    void Check() const {
        if (column_ >= MostColumns)
            throw WorkbookTooLarge("more than " + std::to_string(MostColumns) +
                                   " columns for one sheet");
    }

    void Put(const std::string& utf8, qsizetype characters, lxw_format* format) {
        Check();
        // An empty text writes no cell, but the column still counts.
        if (!utf8.empty())
            worksheet_write_string(sheet_, row_, lxw_col_t(column_), utf8.c_str(), format);
        Widen(double(characters));
        ++column_;
    }

    void Widen(double characters) {
        if (widths_.size() <= column_)
            widths_.resize(column_ + 1, NarrowestColumn);
        // The current width is the lower bound, so a column only grows: 10 characters give 12, a
        // later text of 3 leaves 12, and one of 100 gives 60.
        widths_[column_] = std::clamp(characters + 2, widths_[column_], WidestColumn);
    }

    void SetWidths() {
        for (std::size_t column = 0; sheet_ && column < widths_.size(); ++column)
            worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column), widths_[column],
                                 nullptr);
    }

    // Removes itself and the file when destroyed; declared first, so it goes last.
    QTemporaryDir folder_;
    std::string path_;
    std::string tmpdir_;
    lxw_workbook* book_ = nullptr;
    lxw_format* heading_ = nullptr;
    std::vector<lxw_format*> numbers_; // by FigureForm
    lxw_worksheet* sheet_ = nullptr;
    std::uint32_t row_ = 0;
    std::uint32_t column_ = 0;
    std::vector<double> widths_;
};

Workbook::Workbook() : writer_(std::make_unique<Writer>()) {}

// Defined here because unique_ptr needs the complete Writer to delete it.
Workbook::~Workbook() = default;

void Workbook::AddSheet(const QString& name, const QStringList& headings) {
    writer_->AddSheet(name, headings);
}

void Workbook::NextRow() {
    writer_->NextRow();
}

void Workbook::Number(const std::optional<double>& value, FigureForm form) {
    writer_->Number(value, form);
}

void Workbook::Text(const QString& text) {
    writer_->Text(text);
}

void Workbook::Note(const QString& text) {
    writer_->Note(text);
}

void Workbook::Empty() {
    writer_->Empty();
}

std::vector<std::uint8_t> Workbook::Finish() {
    return writer_->Finish();
}
