// The statistics in words, shared by test-tool, the statistics window and the printed reports.

#include "grading/StatisticsTexts.h"

#include "common/Cp1251Literal.h"
#include "common/Numbering.h"
#include "grading/PreparedTest.h"

#include <charconv>
#include <iterator>

namespace {

// Turns the figures the statistics builder computed into Russian phrases for display. The small
// helpers at the top join texts, label options and format numbers; the functions below build lists
// of figures, flag notes and answer summaries from them. Figures leave TestFigureList as raw
// values with a form, and FigureText turns such a pair into digits, so rounding happens only at
// display. No function keeps state between calls, so they may be called in any order.
constexpr int FirstLabelledStyle = 1;
constexpr int LastLabelledStyle = 7;

bool IsChoice(const TestRec& question) {
    return question.AnswerKind == OneChoice || question.AnswerKind == SeveralChoices;
}

} // namespace

// The separator goes before every part but the first, so an empty list gives an empty string and a
// single part comes back unchanged. Empty parts still get their separators.
std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += parts[i];
    }
    return joined;
}

std::string ResultLine(const std::vector<std::string>& lines) {
    return Joined(lines, " / ");
}

std::string OptionLabel(const TestRec& question, std::size_t option) {
    const auto number = std::uint16_t(option + 1);
    // Only styles 1 to 7 take their label from NumberPrefix. Under any other style option 0 is
    // simply "1", which keeps the options distinguishable.
    if (question.Numbering < FirstLabelledStyle || question.Numbering > LastLabelledStyle)
        return std::to_string(number);
    std::string prefix = NumberPrefix(number, question.Numbering);
    // The prefix must hold at least two characters: the size is unsigned, so a shorter one would
    // wrap to a huge length.
    prefix.resize(prefix.size() - 2); // the ". " after it
    return prefix;
}

int DecimalsOf(FigureForm form) {
    switch (form) {
    case FigureForm::Count:
        return 0;
    case FigureForm::Percent:
        return 1;
    case FigureForm::Reliability:
        return 3;
    // Points and Correlation both land here, and so would a form added to the enum without a case
    // of its own.
    default:
        return 2;
    }
}

std::string RussianDecimal(double value, int decimals) {
    char digits[64];
    // to_chars ignores the locale, so the separator to look for below is a point whatever the
    // system's settings. It writes no terminating zero, hence the string is built from the range
    // up to the returned end.
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    std::string text(digits, end);
    // The sign is judged after rounding: with 2 decimals -0.004 becomes "-0.00", has no digit from
    // 1 to 9 and loses its minus, while -0.006 becomes "-0.01" and keeps it.
    if (text.find_first_of("123456789") == std::string::npos && text.front() == '-')
        text.erase(0, 1);
    // With 0 decimals there is no point to replace.
    if (const auto point = text.find('.'); point != std::string::npos)
        text[point] = ',';
    return text;
}

std::string FigureText(const std::optional<double>& value, FigureForm form,
                       std::string_view absent) {
    if (!value)
        return std::string(absent);
    // Takes a share, not a percentage: 0.482 becomes 48.2 and is shown as "48,2 %".
    if (form == FigureForm::Percent)
        return RussianDecimal(*value * 100, DecimalsOf(form)) + " %";
    return RussianDecimal(*value, DecimalsOf(form));
}

namespace {

// Equal ends collapse to the one number, so 10 and 10 give "10".
std::string Range(std::uint32_t least, std::uint32_t greatest) {
    return least == greatest
               ? std::to_string(least)
               : Cp1251("от ") + std::to_string(least) + Cp1251(" до ") + std::to_string(greatest);
}

} // namespace

std::vector<TestFigure> TestFigureList(const TestStatistics& figures) {
    std::vector<TestFigure> list{
        {Cp1251("Попыток"), double(figures.Attempts), FigureForm::Count, {}}};
    // Points stands for all three spreads: SpreadAttempts fills Points, Percent and MaxPoints
    // together, so this one check covers the three dereferences below.
    if (!figures.Points)
        return list;
    const Spread& points = *figures.Points;
    const Spread& percent = *figures.Percent;
    const Spread& maxima = *figures.MaxPoints;
    // The percent spread is on a 0 to 100 scale, but FigureText multiplies the Percent form by
    // 100. Dividing here makes a mean of 48.2 come out as 48.2 again, not 4820.
    const auto share = [](double percentage) { return std::optional(percentage / 100); };
    // Figures that could not be computed stay in the list without a value, so the rows keep their
    // places. The row of least and greatest points has only a Text, and the maximum gets one as
    // well when the attempts' maxima differ; a reader must therefore look at Text before Value.
    list.insert(list.end(),
                {
                    {Cp1251("Максимум баллов"), double(maxima.Maximum), FigureForm::Count,
                     maxima.Minimum == maxima.Maximum ? std::string()
                                                      : Range(maxima.Minimum, maxima.Maximum)},
                    {Cp1251("Средний балл"), points.Mean, FigureForm::Points, {}},
                    {Cp1251("Медиана баллов"), points.Median, FigureForm::Points, {}},
                    {Cp1251("СКО баллов"), points.StandardDeviation, FigureForm::Points, {}},
                    {Cp1251("Баллы"), std::nullopt, FigureForm::Count,
                     Range(points.Minimum, points.Maximum)},
                    {Cp1251("Средний процент"), share(percent.Mean), FigureForm::Percent, {}},
                    {Cp1251("Медиана процента"), share(percent.Median), FigureForm::Percent, {}},
                    {Cp1251("Асимметрия"), points.Skewness, FigureForm::Correlation, {}},
                    {Cp1251("Эксцесс"), points.Kurtosis, FigureForm::Correlation, {}},
                    {Cp1251("Альфа Кронбаха"), figures.Alpha, FigureForm::Reliability, {}},
                    {Cp1251("KR-20"), figures.Kr20, FigureForm::Reliability, {}},
                    {Cp1251("Доля ошибки"), figures.ErrorRatio, FigureForm::Percent, {}},
                    {Cp1251("Стандартная ошибка"), figures.StandardError, FigureForm::Points, {}},
                });
    return list;
}

std::vector<FlagNote> FlagNotes(const TestRec& question, const QuestionStatistics& figures) {
    std::vector<FlagNote> notes;
    // Notes come out in the order of the calls below, whatever the bit values of the flags.
    // FlagsOf never sets NobodyRight with TooHard, EverybodyRight with TooEasy, or
    // NegativeDiscrimination with LowDiscrimination, so a question gets at most one of each pair.
    const auto note = [&](QuestionFlag flag, const char* text, const char* advice) {
        if (figures.Flags & flag)
            notes.push_back({flag, Cp1251(text), Cp1251(advice)});
    };
    note(NobodyRight, "никто не ответил верно",
         "проверьте ключ и формулировку; если они верны, тема не усвоена");
    note(TooHard, "слишком трудный", "проверьте ключ и формулировку");
    note(EverybodyRight, "все ответили верно",
         "вопрос никого не отличает: усложните его или оставьте для разминки");
    note(TooEasy, "слишком лёгкий", "усложните варианты или уберите вопрос");
    note(NegativeDiscrimination, "слабые отвечают лучше сильных",
         "проверьте ключ: возможно, верным отмечен не тот вариант или вопрос понимают двояко");
    note(LowDiscrimination, "плохо отличает сильных от слабых",
         "уточните формулировку, замените неправдоподобные варианты");
    // Handled apart from the rest because its text names the options. Counts of 5, 0, 3, 0 name
    // the second and fourth and take the plural wording; exactly one zero takes the singular.
    if (figures.Flags & UnchosenOption) {
        std::vector<std::string> labels;
        for (std::size_t j = 0; j < figures.OptionCounts.size(); ++j)
            if (figures.OptionCounts[j] == 0)
                labels.push_back(OptionLabel(question, j));
        notes.push_back(
            {UnchosenOption,
             Cp1251(labels.size() == 1 ? "никто не выбрал вариант " : "никто не выбрал варианты ") +
                 Joined(labels, ", "),
             Cp1251(labels.size() == 1 ? "вариант не отвлекает: замените его правдоподобным"
                                       : "варианты не отвлекают: замените их правдоподобными")});
    }
    return notes;
}

std::vector<std::string> FlagTexts(const TestRec& question, const QuestionStatistics& figures) {
    std::vector<std::string> texts;
    for (const FlagNote& note : FlagNotes(question, figures))
        texts.push_back(note.Text);
    return texts;
}

std::string AnswersGiven(const TestRec& question, const QuestionStatistics& figures) {
    std::vector<std::string> parts;
    // Options nobody chose are listed too, with a 0. The typed texts are only the most frequent
    // non-empty ones, so their counts need not add up to the number of answers.
    if (IsChoice(question)) {
        for (std::size_t j = 0; j < figures.OptionCounts.size(); ++j)
            parts.push_back(OptionLabel(question, j) + ": " +
                            std::to_string(figures.OptionCounts[j]));
    } else {
        for (const TextCount& text : figures.CommonTexts)
            parts.push_back(Cp1251("«") + text.Text + Cp1251("»: ") +
                            std::to_string(text.Attempts));
    }
    if (figures.Unanswered > 0)
        parts.push_back(Cp1251("без ответа: ") + std::to_string(figures.Unanswered));
    return Joined(parts, ", ");
}

std::string OptionName(const TestRec& question, std::size_t option) {
    // The index is not checked, so it must be below the number of the question's answers.
    if (question.AnswerKind == TypedAnswer)
        return Cp1251("«") + question.Answers[option].Text + Cp1251("»");
    return OptionLabel(question, option);
}

std::string GroupAnswersGiven(const TestRec& question, const GroupChoices& group) {
    std::vector<std::string> parts;
    for (std::size_t j = 0; j < group.OptionCounts.size(); ++j)
        parts.push_back(OptionName(question, j) + ": " + std::to_string(group.OptionCounts[j]));
    if (group.Unanswered > 0)
        parts.push_back(Cp1251("без ответа: ") + std::to_string(group.Unanswered));
    // The number of answers is given separately because the option counts may add up to more: one
    // answer to a several-choice question can tick several options.
    return Joined(parts, ", ") + Cp1251(" (ответов ") + std::to_string(group.Answers) + ")";
}

std::string GivenAnswerText(const PreparedTest& test, const AnswerView& answer) {
    std::string text;
    const auto& questions = test.Test().Questions();
    // The protocol may name a question the test does not have; its text then stays empty, though a
    // random subset still puts the question number in front.
    if (answer.Question < questions.size()) {
        const TestRec& question = questions[answer.Question];
        if (question.AnswerKind == TypedAnswer) {
            text = TypedText(answer.Data);
        } else {
            std::vector<std::string> texts;
            test.ForEachPicked(answer, [&](std::size_t option) {
                texts.push_back(question.Answers[option].Text);
            });
            text = Joined(texts, "; ");
        }
    }
    // Indexes count from 0, so question 6 is announced as "Вопрос 7: ".
    if (test.Test().Options.RandomSubset)
        text = Cp1251("Вопрос ") + std::to_string(answer.Question + 1) + ": " + text;
    return text;
}
