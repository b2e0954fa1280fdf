// What a bank import promises, checked for the fuzz targets of the three formats.

#include "fuzz/BankRoundTrip.h"

#include "banks/BankExport.h"
#include "banks/BankImport.h"
#include "banks/ImportReport.h"
#include "common/TestFile.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <set>
#include <string>

#include <QString>

namespace {

// Any of CR, LF and CR LF ends a line; lines are counted from 1.
int MostLines(QByteArrayView bytes) {
    return int(std::count(bytes.begin(), bytes.end(), '\n') +
               std::count(bytes.begin(), bytes.end(), '\r')) +
           1;
}

bool IsUtf8(const std::string& text) {
    return QString::fromStdString(text).toStdString() == text;
}

void CheckReports(const ImportResult& result, int lines) {
    for (const LeftOutQuestion& question : result.LeftOut) {
        Require(question.Line >= 1 && question.Line <= lines, "a question left out at its line");
        Require(IsUtf8(EnglishReason(question)) && IsUtf8(RussianReason(question)),
                "reasons in UTF-8");
    }
    for (const ImportNote& note : result.Notes) {
        Require(note.Line >= 1 && note.Line <= lines, "a note at its line");
        Require(IsUtf8(EnglishNote(note)) && IsUtf8(RussianNote(note)), "notes in UTF-8");
    }
}

BankFormat BankFormatOf(ExportFormat format) {
    return format == ExportFormat::Gift ? BankFormat::Gift : BankFormat::MoodleXml;
}

// The questions an export names as lost whole ("Questions[3]: left out, ...").
std::size_t QuestionsNotWritten(const ExportResult& exported) {
    std::set<std::string> questions;
    for (const std::string& line : exported.NotKept) {
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos)
            continue;
        const std::string field = line.substr(0, colon);
        const std::string what = line.substr(colon + 2);
        if (field.starts_with("Questions[") && field.find('.') == std::string::npos &&
            (what.starts_with("left out") || what.starts_with("does not read back")))
            questions.insert(field);
    }
    return questions.size();
}

// What the export writes reads back as a whole file as it did a question at
// a time: one question's text never spills into the next.
void CheckExport(const CTest& test, ExportFormat format) {
    const ExportResult exported = ExportBank(test, format);
    const ImportResult back = ImportBank(exported.Bytes, BankFormatOf(format));
    Require(back.Questions.size() == test.Questions().size() - QuestionsNotWritten(exported),
            "an exported bank reads back to the questions written");
}

} // namespace

void CheckBankImport(const std::uint8_t* data, std::size_t size, BankFormat format) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const ImportResult imported = ImportBank(bytes, format);
    Require(!imported.Encoding.empty(), "the encoding named");
    CheckReports(imported, MostLines(bytes));
    Require(imported.Questions.size() <= MaxQuestions, "no more questions than a test holds");

    CTest test;
    for (const TestRec& question : imported.Questions)
        test.AddQuestion(question);
    Random random(size);
    std::vector<std::uint8_t> file = SerializeTest(test, random);
    CTest loaded;
    std::string reason;
    if (ParseTest(std::move(file), loaded, &reason) != ParseResult::Loaded) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        Broken("an imported test loads back");
    }
    Require(loaded == test, "an imported test loads back unchanged");

    for (const ExportFormat out : {ExportFormat::Gift, ExportFormat::MoodleXml})
        CheckExport(test, out);
}
