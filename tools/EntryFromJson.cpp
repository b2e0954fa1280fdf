// A protocol entry or given answers described by JSON.

#include "common/AnswerLayout.h"
#include "tools/TestFromJson.h"

#include <limits>

namespace {

using Warnings = std::vector<std::string>;

// A member the question's kind has no use for is an error, so that a given answer is not dropped
// silently. An absent member still comes as a field, which IsMissing() tells apart.
void RejectPresent(const JsonField& field, const std::string& kindName) {
    if (!field.IsMissing())
        field.Reject("not used by a " + kindName + " question");
}

// The tail of a warning, with its own leading space.
std::string OfAQuestionWith(std::size_t optionCount) {
    return " of a question with " + std::to_string(optionCount) + " answers";
}

// The file keeps one byte, the chosen answer's number; one past the answers
// counts as nothing chosen.
std::uint8_t ChoiceFromJson(const JsonField& choice, std::size_t optionCount, Warnings& warnings) {
    // The range is that of the byte in the file. Numbers count from 1 here: with 4 answers, 4
    // passes silently, while 5 is kept with a warning.
    const auto number = std::uint8_t(choice.Integer(0, std::numeric_limits<std::uint8_t>::max()));
    if (number > optionCount)
        warnings.push_back(choice.Path() + ": answer " + std::to_string(number) +
                           OfAQuestionWith(optionCount) + ": graded as nothing chosen");
    return number;
}

// The file keeps a bit for each answer, in whole bytes; the bits past the
// answers that the last byte holds are kept, and grading passes over them.
std::vector<std::uint8_t> ChosenFromJson(const JsonField& chosen, std::size_t optionCount,
                                         Warnings& warnings) {
    // The bits there is room for, not the answers there are. With 5 answers one byte is kept, so 0
    // to 7 are accepted and 5, 6 and 7 bring a warning.
    const std::int64_t keptBits = std::int64_t(TickedLength(optionCount) * 8);
    std::vector<std::uint8_t> options;
    for (const JsonField& option : chosen.Elements()) {
        // Checked inside the loop so that an empty list is still fine for a question without
        // answers. Without it the range below would be 0 to -1.
        if (keptBits == 0)
            option.Reject("the question has no answers");
        const auto index = std::uint8_t(option.Integer(0, keptBits - 1));
        // Indexes count from 0 here, unlike Choice, so the index equal to the number of answers is
        // already past them.
        if (index >= optionCount)
            warnings.push_back(option.Path() + ": answer " + std::to_string(index) +
                               " (counted from 0)" + OfAQuestionWith(optionCount) +
                               ": grading passes over it");
        options.push_back(index);
    }
    return options;
}

// Question is read first, because the question it points to decides which of the other members is
// allowed and how many answers there are to check against.
AnswerRec GivenAnswerFromJson(const JsonField& field, const CTest& test, Warnings& warnings) {
    field.ExpectOnlyMembers({"Question", "Choice", "Chosen", "Text"});
    AnswerRec answer;
    const JsonField questionField = field.Member("Question");
    // With no questions the range below would be 0 to -1 and there would be nothing to index, so
    // this relies on Reject not returning.
    if (test.QuestionCount() == 0)
        questionField.Reject("the test has no questions");
    answer.Question = std::uint16_t(questionField.Integer(0, test.QuestionCount() - 1));
    const TestRec& question = test.Questions()[answer.Question];
    const std::size_t optionCount = question.Answers.size();
    // All three are fetched before the switch, so each kind can read its own member and reject the
    // other two.
    const JsonField choice = field.Member("Choice"), chosen = field.Member("Chosen"),
                    text = field.Member("Text");
    switch (question.AnswerKind) {
    case OneChoice:
        RejectPresent(chosen, "one-choice");
        RejectPresent(text, "one-choice");
        SetChosenOption(answer.Data, ChoiceFromJson(choice, optionCount, warnings));
        break;
    case SeveralChoices:
        RejectPresent(choice, "several-choice");
        RejectPresent(text, "several-choice");
        // The bits are set one at a time in a fresh answer, so the order of the list makes no
        // difference.
        for (const std::uint8_t option : ChosenFromJson(chosen, optionCount, warnings))
            SetTicked(answer.Data, option);
        break;
    case TypedAnswer:
        RejectPresent(choice, "typed-answer");
        RejectPresent(chosen, "typed-answer");
        SetTypedText(answer.Data, text.Text(MaxTypedLength));
        break;
    default: // the file keeps no answer for another kind
        // The message names the kind by its number, such as "kind 3". The answer itself keeps only
        // its Question.
        for (const JsonField& given : {choice, chosen, text})
            RejectPresent(given, "kind " + std::to_string(question.AnswerKind));
        break;
    }
    return answer;
}

} // namespace

// Needs the finished test: its AskCount gives the number of answers, and its questions give their
// kinds.
PlpRec EntryFromJson(const JsonField& field, const CTest& test, Warnings& warnings) {
    field.ExpectOnlyMembers({"User", "Points", "Answers"});
    PlpRec entry;
    entry.User = field.Member("User").Text(MaxTextLength);
    // Points are stored as given, within 16 bits, and are not worked out from the answers.
    entry.Points =
        std::uint16_t(field.Member("Points").Integer(0, std::numeric_limits<std::uint16_t>::max()));
    const JsonField answers = field.Member("Answers");
    const std::vector<JsonField> given = answers.Elements();
    // The number must match the questions asked, not those in the test: one that asks 5 out of 20
    // needs exactly 5 answers.
    if (given.size() != test.Options.AskCount)
        answers.Reject(std::to_string(test.Options.AskCount) +
                       " answers expected, one per asked question");
    for (const JsonField& answer : given)
        entry.Answers.push_back(GivenAnswerFromJson(answer, test, warnings));
    return entry;
}
