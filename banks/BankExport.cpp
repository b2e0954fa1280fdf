// Writing a test's questions as a bank, and naming what the format could not keep.

#include "banks/BankExport.h"

#include "banks/BankPictures.h"
#include "banks/BankReaders.h"
#include "banks/BankWriters.h"
#include "banks/ImportReport.h"
#include "banks/Weights.h"
#include "platform/Win1251.h"

#include <algorithm>

namespace {

void TestWideLosses(const CTest& test, ExportFormat format, std::vector<std::string>& notKept) {
    const OptRec& options = test.Options;
    const OptRec fresh;
    const auto note = [&](bool lost, const char* text) {
        if (lost)
            notKept.push_back(text);
    };
    note(options.TimeMode != NoTimeLimit, "Options.TimeMode: the time limit is not kept");
    // The formats give each chosen answer its weight, as rule 1 gives its points.
    note(options.ScoringMode != 1, "Options.ScoringMode: the scoring rule is not kept");
    note(options.RandomSubset, "Options.RandomSubset: asking a random subset is not kept");
    note(options.ShuffleAnswers && format == ExportFormat::Gift,
         "Options.ShuffleAnswers: shuffling the options is not kept");
    note(!options.Formula.empty(), "Options.Formula: the grading formula is not kept");
    note(!options.EditPassword.empty(), "Options.EditPassword: the edit password is not kept");
    note(options.AnswerFont != fresh.AnswerFont, "Options.AnswerFont: the font is not kept");
    note(options.QuestionFont != fresh.QuestionFont, "Options.QuestionFont: the font is not kept");
    note(options.KeepProtocol || test.ProtocolCount() > 0, "Protocol: the protocol is not kept");
}

// Pictures go out as 24-bit PNG files: their colours count, not their format.
bool SameColours(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (std::uint32_t y = 0; y < a.Height(); ++y)
        for (std::uint32_t x = 0; x < a.Width(); ++x)
            if (((a.Pixel(x, y) ^ b.Pixel(x, y)) & 0x00FFFFFFu) != 0)
                return false;
    return true;
}

bool SamePictures(const TestRec& a, const TestRec& b) {
    return a.PictureCount == b.PictureCount &&
           std::ranges::equal(
               ShownPictures(a), ShownPictures(b),
               [](const PictureRef& x, const PictureRef& y) { return SameColours(*x, *y); });
}

template <typename Field>
bool SameOptions(const TestRec& a, const TestRec& b, Field field) {
    return std::ranges::equal(a.Answers, b.Answers, [&](const OTBRec& x, const OTBRec& y) {
        return field(x) == field(y);
    });
}

bool HasBlankOption(const TestRec& question) {
    return std::ranges::any_of(question.Answers, [](const OTBRec& option) {
        return toUi(option.Text).trimmed().isEmpty();
    });
}

// Moodle reads only the weights of its grade list; each other one is moved.
void NoteMovedWeights(const TestRec& question, const std::string& path,
                      std::vector<std::string>& notKept) {
    const std::vector<double> exact = WeightsForPoints(question);
    const std::vector<double> written = MoodleWeights(question);
    for (std::size_t i = 0; i < exact.size(); ++i)
        if (!SameWeight(exact[i], written[i]))
            notKept.push_back(path + ".Answers[" + std::to_string(i) + "]: weight " +
                              WeightText(exact[i]).toStdString() + " is written as " +
                              WeightText(written[i]).toStdString() + ", the nearest Moodle takes");
}

void CompareReadBack(const TestRec& written, const ImportResult& back, const std::string& path,
                     std::vector<std::string>& notKept) {
    if (back.Questions.size() != 1) {
        const std::string reason =
            back.LeftOut.empty() ? std::string() : ": " + EnglishReason(back.LeftOut.front());
        notKept.push_back(path + ": does not read back" + reason);
        return;
    }
    const TestRec& read = back.Questions.front();
    const auto note = [&](bool lost, const std::string& text) {
        if (lost)
            notKept.push_back(path + ": " + text);
    };
    note(read.Text != written.Text, "the question text is not kept as written");
    note(read.AnswerKind != written.AnswerKind, "the kind of answer is not kept");
    // A typed answer shows no numbers.
    note(written.AnswerKind != TypedAnswer && read.Numbering != written.Numbering,
         "numbering style " + std::to_string(written.Numbering) + " is not kept");
    // A picture larger than an import keeps reads back smaller, but is written whole.
    const bool reduced = std::ranges::any_of(
        back.Notes, [](const ImportNote& n) { return n.Kind == NoteKind::PictureReduced; });
    note(!reduced && !SamePictures(written, read), "the pictures are not kept");
    note(read.Answers.size() != written.Answers.size() ||
             !SameOptions(written, read, [](const OTBRec& o) { return o.Text; }),
         "the option texts are not kept as written");
    note(read.Answers.size() == written.Answers.size() &&
             !SameOptions(written, read, [](const OTBRec& o) { return o.Correct; }),
         "which options are correct is not kept");
    note(read.Answers.size() == written.Answers.size() &&
             !SameOptions(written, read, [](const OTBRec& o) { return o.Points; }),
         "the points are not kept");
}

} // namespace

ExportResult ExportBank(const CTest& test, ExportFormat format) {
    ExportResult result;
    TestWideLosses(test, format, result.NotKept);
    QByteArray questions;
    for (std::size_t i = 0; i < test.Questions().size(); ++i) {
        const TestRec& question = test.Questions()[i];
        const std::string path = "Questions[" + std::to_string(i) + "]";
        if (question.Answers.empty()) {
            result.NotKept.push_back(path + ": left out, it has no answer options");
            continue;
        }
        // GIFT has no way to write an answer without text: a bare mark spoils
        // the whole file for other readers.
        if (format == ExportFormat::Gift && HasBlankOption(question)) {
            result.NotKept.push_back(path + ": left out, an option has no text");
            continue;
        }
        NoteMovedWeights(question, path, result.NotKept);
        const int number = int(i) + 1;
        if (format == ExportFormat::Gift) {
            const QString gift = GiftQuestion(question, number);
            CompareReadBack(question, ImportGift(gift), path, result.NotKept);
            questions += gift.toUtf8();
        } else {
            const QByteArray xml = MoodleXmlQuestion(question, number, test.Options.ShuffleAnswers);
            CompareReadBack(question, ImportMoodleXml(MoodleXmlFile(xml)), path, result.NotKept);
            questions += xml;
        }
    }
    result.Bytes = format == ExportFormat::Gift ? questions : MoodleXmlFile(questions);
    return result;
}
