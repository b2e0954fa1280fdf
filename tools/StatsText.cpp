// The statistics as a report in Russian.

#include "grading/StatisticsAdvice.h"
#include "grading/StatisticsTexts.h"
#include "tools/StatsReports.h"
#include "tools/TextForm.h"

#include <charconv>
#include <iterator>

namespace {

// Builds the report as one UTF-8 string from four sections: the test's figures with advice, the
// distributions, the table of questions and the answers to each. Texts from the model and the
// grading helpers are in cp1251 and are converted as they are added, while the literals here are
// already UTF-8. Columns are padded by Width and Right, which work on the converted text. Decimal,
// at the end, is not used by this report but serves the CSV tables.
constexpr char Absent[] = "-";

// Characters, not bytes, so that Cyrillic columns line up.
std::size_t Width(const std::string& utf8) {
    // A UTF-8 byte of the form 10xxxxxx continues a character and is not counted. The letter "я"
    // is D1 8F: D1 masked with C0 gives C0 and counts, 8F gives 80 and does not, so the width is
    // 1.
    std::size_t width = 0;
    for (const char c : utf8)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

std::string Right(const std::string& text, std::size_t width) {
    const std::size_t has = Width(text);
    // The comparison comes before the subtraction because the sizes are unsigned and would wrap. A
    // text wider than its column is kept whole and shifts the rest of its row.
    return std::string(has < width ? width - has : 0, ' ') + text;
}

// The first line of a text, cut to `characters` with an ellipsis.
std::string Headline(const std::string& cp1251, std::size_t characters) {
    // cp1251 has one byte per character, so cutting is done before the conversion and cannot split
    // a letter. A text with no line break is taken whole.
    std::string line = cp1251.substr(0, cp1251.find_first_of("\r\n"));
    // With a limit of 70, a line of 71 characters keeps its first 69 and gets the cp1251 ellipsis,
    // byte 85, as the 70th. The limit must be at least 1, or the subtraction would wrap.
    if (line.size() > characters)
        line = line.substr(0, characters - 1) + "\x85";
    return Utf8FromModel(line);
}

std::string Shown(const std::optional<double>& value, FigureForm form) {
    return Utf8FromModel(FigureText(value, form, Absent));
}

std::string TestFigures(const TestStatistics& figures) {
    std::string text;
    // A figure carries either a ready text or a value to format; the text wins when it is not
    // empty.
    for (const TestFigure& figure : TestFigureList(figures))
        text +=
            Utf8FromModel(figure.Label) + ": " +
            (figure.Text.empty() ? Shown(figure.Value, figure.Form) : Utf8FromModel(figure.Text)) +
            "\n";
    text += "\n";
    for (const std::string& advice : TestAdvice(figures))
        text += Utf8FromModel(advice) + "\n";
    return text;
}

std::string Distributions(const TestStatistics& figures) {
    // Without results the whole section is left out, the line of points included, so no bare
    // headings are printed.
    if (figures.Results.empty())
        return {};
    std::string text = "\nРезультаты\n";
    for (const ResultCount& result : figures.Results)
        text += Right(std::to_string(result.Attempts), 7) + "  " +
                Utf8FromModel(ResultLine(result.Lines)) + "\n";
    text += "\nБаллы (попыток):";
    for (const ValueCount& count : figures.PointCounts)
        text += ' ' + std::to_string(count.Value) + " (" + std::to_string(count.Attempts) + ')';
    return text + "\n";
}

std::string QuestionTable(const CTest& test, const TestStatistics& figures) {
    // The widths here are repeated in the rows below and must be changed in both places. The
    // numeric columns take 90 characters in all, and the remarks follow after two spaces with no
    // fixed width.
    std::string text = "\nВопросы\n" + Right("№", 5) + Right("тип", 5) + Right("ответов", 9) +
                       Right("макс.", 7) + Right("лёгкость", 10) + Right("угадать", 9) +
                       Right("СКО", 7) + Right("дискрим.", 10) + Right("эффект.", 9) +
                       Right("вес", 8) + Right("факт. вес", 11) + "  замечания\n";
    for (std::size_t q = 0; q < figures.Questions.size(); ++q) {
        const QuestionStatistics& question = figures.Questions[q];
        const TestRec& asked = test.Questions()[q];
        // Worked out before the row so that a question without remarks ends at its last number,
        // with no spaces after it.
        const std::string flags = Utf8FromModel(Joined(FlagTexts(asked, question), "; "));
        text += Right(std::to_string(q + 1), 5) + Right(KindMark(asked.AnswerKind), 5) +
                Right(std::to_string(question.Attempts), 9) +
                Right(std::to_string(question.MaxPoints), 7) +
                Right(Shown(question.Facility, FigureForm::Percent), 10) +
                Right(Shown(question.RandomGuess, FigureForm::Percent), 9) +
                Right(Shown(question.StandardDeviation, FigureForm::Points), 7) +
                Right(Shown(question.Discrimination, FigureForm::Correlation), 10) +
                Right(Shown(question.DiscriminativeEfficiency, FigureForm::Percent), 9) +
                Right(Shown(question.IntendedWeight, FigureForm::Percent), 8) +
                Right(Shown(question.EffectiveWeight, FigureForm::Percent), 11) +
                (flags.empty() ? "" : "  " + flags) + "\n";
    }
    return text;
}

// Each question's answers, then what its flags advise.
std::string AnswersByQuestion(const CTest& test, const TestStatistics& figures) {
    std::string text = "\nОтветы\n";
    for (std::size_t q = 0; q < figures.Questions.size(); ++q) {
        const TestRec& asked = test.Questions()[q];
        const QuestionStatistics& question = figures.Questions[q];
        text += Right(std::to_string(q + 1), 5) + ". " + Headline(asked.Text, 70) + "\n";
        const std::string given = AnswersGiven(asked, question);
        if (!given.empty())
            text += "       " + Utf8FromModel(given) + "\n";
        // The line comparing the groups appears when at least one of them has answers; it then
        // shows both, even if the other has none.
        if (question.Stronger.Answers > 0 || question.Weaker.Answers > 0)
            text +=
                "       сильные: " + Utf8FromModel(GroupAnswersGiven(asked, question.Stronger)) +
                "; слабые: " + Utf8FromModel(GroupAnswersGiven(asked, question.Weaker)) + "\n";
        for (const FlagNote& note : FlagNotes(asked, question))
            text += "       " + Utf8FromModel(note.Text) + ": " + Utf8FromModel(note.Advice) + "\n";
    }
    return text;
}

} // namespace

std::string Decimal(const std::optional<double>& value, int decimals, const std::string& absent) {
    if (!value)
        return absent;
    char digits[64];
    // to_chars ignores the locale and writes no closing zero, so the string is cut at the end it
    // returns. With one decimal, 72.46 becomes "72.5".
    const auto end = std::to_chars(std::begin(digits), std::end(digits), *value,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    return std::string(digits, end);
}

std::string StatisticsText(const CTest& test, const TestStatistics& figures) {
    // The last three sections each begin with their own line break, which sets them apart;
    // Distributions may return an empty string and then leaves no gap.
    return TestFigures(figures) + Distributions(figures) + QuestionTable(test, figures) +
           AnswersByQuestion(test, figures);
}
