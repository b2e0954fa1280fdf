#include "AnswerPicks.h"
#include "GivenAnswer.h"
#include "TestFromJson.h"

#include <limits>

namespace {

void RejectPresent(const JsonField& field, const char* kindName) {
    if (!field.IsMissing())
        field.Reject(std::string("not used by a ") + kindName + " question");
}

AnswerRec GivenAnswerFromJson(const JsonField& field, const CTest& test) {
    field.ExpectOnlyMembers({"Question", "Choice", "Chosen", "Text"});
    AnswerRec answer;
    const JsonField questionField = field.Member("Question");
    if (test.QuestionCount() == 0)
        questionField.Reject("the test has no questions");
    answer.Question = std::uint16_t(questionField.Integer(0, test.QuestionCount() - 1));
    const TestRec& question = test.Questions()[answer.Question];
    const auto optionCount = std::int64_t(question.Answers.size());
    const JsonField choice = field.Member("Choice"), chosen = field.Member("Chosen"),
                    text = field.Member("Text");
    switch (question.AnswerKind) {
    case OneChoice:
        RejectPresent(chosen, "one-choice");
        RejectPresent(text, "one-choice");
        answer.Data[0] = std::uint8_t(choice.Integer(0, optionCount));
        break;
    case SeveralChoices: {
        RejectPresent(choice, "several-choice");
        RejectPresent(text, "several-choice");
        std::vector<std::uint8_t> options;
        for (const JsonField& option : chosen.Elements()) {
            if (optionCount == 0)
                option.Reject("the question has no answers");
            options.push_back(std::uint8_t(option.Integer(0, optionCount - 1)));
        }
        SetChosenOptions(answer, options);
        break;
    }
    default:
        RejectPresent(choice, "typed-answer");
        RejectPresent(chosen, "typed-answer");
        SetTypedText(answer, text.Text(MaxTypedLength));
        break;
    }
    return answer;
}

} // namespace

PlpRec EntryFromJson(const JsonField& field, const CTest& test) {
    field.ExpectOnlyMembers({"User", "Points", "Answers"});
    PlpRec entry;
    entry.User = field.Member("User").Text(MaxTextLength);
    entry.Points =
        std::uint16_t(field.Member("Points").Integer(0, std::numeric_limits<std::uint16_t>::max()));
    const JsonField answers = field.Member("Answers");
    const std::vector<JsonField> given = answers.Elements();
    if (given.size() != test.Options.AskCount)
        answers.Reject(std::to_string(test.Options.AskCount) +
                       " answers expected, one per asked question");
    for (const JsonField& answer : given)
        entry.Answers.push_back(GivenAnswerFromJson(answer, test));
    return entry;
}
