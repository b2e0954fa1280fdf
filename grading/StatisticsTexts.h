#pragma once

#include "common/TestModel.h"
#include "grading/TestStatistics.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PreparedTest;
struct AnswerView;

// The statistics in words, Windows-1251 like every text of the core: shared by test-tool's
// reports, the statistics window and the printed statistics.

// Texts with a separator between them.
std::string Joined(const std::vector<std::string>& parts, std::string_view separator);

// A result's lines on one line, " / " between them.
std::string ResultLine(const std::vector<std::string>& lines);

// The option's label in its question's numbering style, without the separator ("Б", "iv"); its
// number where the style gives no label or the same sign to every option.
std::string OptionLabel(const TestRec& question, std::size_t option);

// How a figure is shown, the same in every report: how many digits after the decimal comma,
// and whether it is a share shown as a percentage.
enum class FigureForm {
    Count,       // a whole number
    Points,      // 2 digits
    Percent,     // a share 0..1 shown as a percentage with 1 digit
    Correlation, // discrimination, skewness, kurtosis: 2 digits
    Reliability, // alpha, KR-20: 3 digits
};

int DecimalsOf(FigureForm form);

// A number in Russian: a decimal comma and `decimals` digits after it ("15,74"); a value that
// rounds to zero has no minus sign.
std::string RussianDecimal(double value, int decimals);

// A figure in its form ("15,74", "48,2 %"), or `absent` for a figure the protocol cannot give.
std::string FigureText(const std::optional<double>& value, FigureForm form,
                       std::string_view absent);

// One of the test's figures as the reports list them.
struct TestFigure {
    std::string Label; // Windows-1251
    std::optional<double> Value;
    FigureForm Form = FigureForm::Count;
    std::string Text; // when not empty, shown instead of the value: "от 10 до 12"
};

// The test's figures in the order every report gives them; only the count of attempts when
// there are none.
std::vector<TestFigure> TestFigureList(const TestStatistics& figures);

// A flag of a question: a short phrase, and what a teacher might do about it.
struct FlagNote {
    QuestionFlag Flag;
    std::string Text;   // Windows-1251; an option nobody chose is named
    std::string Advice; // Windows-1251
};

std::vector<FlagNote> FlagNotes(const TestRec& question, const QuestionStatistics& figures);

// The flags of a question as short phrases.
std::vector<std::string> FlagTexts(const TestRec& question, const QuestionStatistics& figures);

// What was answered: the choices of each option ("А: 27, Б: 2"), or for typed answers the most
// frequent texts in quotes; then how many answered nothing.
std::string AnswersGiven(const TestRec& question, const QuestionStatistics& figures);

// The same for a part of the class: each option's choices, or for typed answers how often each
// accepted answer (in quotes) was matched; then how many answered nothing, and of how many.
std::string GroupAnswersGiven(const TestRec& question, const GroupChoices& group);

// A given answer in words: the texts of the options it picks ("; " between them), or its typed
// text. Under a random subset, where a position asks different questions, "Вопрос 7: " first.
std::string GivenAnswerText(const PreparedTest& test, const AnswerView& answer);

// An option as the reports name it: its label, or for a typed answer its text in quotes.
std::string OptionName(const TestRec& question, std::size_t option);
