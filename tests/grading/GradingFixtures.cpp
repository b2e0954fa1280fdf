// What the grading suites share: ready formulas and a result window that keeps its lines.

#include "tests/grading/GradingFixtures.h"

#include "common/AnswerLayout.h"

// Builds tests, answers and entries for the grading suites and turns result lines into one byte
// string that a failed comparison can print. WithAnswerValues ties the builders together: it adds
// one-choice questions made by Question and Option, and gives the entry a matching ChoiceAnswer
// for each, so that a caller gets the answer values it lists.
QByteArray Joined(const std::vector<std::string>& lines) {
    QByteArrayList parts;
    for (const std::string& line : lines)
        parts.push_back(QByteArray::fromStdString(line));
    return parts.join(" | ");
}

std::string Bytes(const QByteArray& bytes) {
    return bytes.toStdString();
}

OTBRec Option(std::string text, std::uint8_t points, bool correct) {
    return OTBRec{std::move(text), points, correct};
}

TestRec Question(std::uint8_t kind, std::vector<OTBRec> options) {
    TestRec question;
    question.AnswerKind = kind;
    question.Answers = std::move(options);
    return question;
}

AnswerRec ChoiceAnswer(std::uint16_t question, std::uint8_t number) {
    AnswerRec answer;
    answer.Question = question;
    SetChosenOption(answer.Data, number);
    return answer;
}

AnswerRec TickedAnswer(std::uint16_t question, std::initializer_list<int> options) {
    AnswerRec answer;
    answer.Question = question;
    for (const int j : options)
        SetTicked(answer.Data, std::size_t(j));
    return answer;
}

ValuedAnswers WithAnswerValues(std::vector<std::uint8_t> values) {
    ValuedAnswers valued;
    std::vector<OTBRec> options;
    for (std::uint8_t k = 0; k <= 20; ++k)
        options.push_back(Option("option", k));
    for (std::size_t i = 0; i < values.size(); ++i) {
        valued.Test.AddQuestion(Question(OneChoice, options));
        // Numbers count from 1 while option k sits at index k, so the value 7 is chosen as number
        // 8. Values above 20 have no option to choose.
        valued.Entry.Answers.push_back(ChoiceAnswer(std::uint16_t(i), std::uint8_t(values[i] + 1)));
    }
    valued.Test.Options.AskCount = std::uint16_t(values.size());
    return valued;
}
