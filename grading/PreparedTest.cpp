// A test made ready for grading: what scoring reads of its questions, its formula checked.

#include "grading/PreparedTest.h"

#include "grading/FormulaCheck.h"
#include "grading/TypedAnswer.h"

PreparedFormula::PreparedFormula(std::string text)
    : Text(std::move(text)), Valid(CheckFormula(Text) == 0),
      ReadsAnswers(Text.find('^') != std::string::npos) {}

PreparedTest::PreparedTest(const CTest& test)
    : test_(test), formula_(test.Options.Formula),
      missingQuestion_(MissingQuestionScore(test.Options.ScoringMode)),
      nothingChosen_(std::uint8_t(OptionScore(test.Options.ScoringMode, OTBRec{}))) {
    const std::uint8_t mode = test.Options.ScoringMode;
    const auto& questions = test.Questions();
    questions_.reserve(questions.size());
    for (const TestRec& source : questions) {
        Question& prepared = questions_.emplace_back();
        prepared.FirstOption = std::uint32_t(options_.size());
        prepared.OptionCount = std::uint32_t(source.Answers.size());
        prepared.Kind = source.AnswerKind;
        OptionsWorth worth;
        for (std::size_t j = 0; j < source.Answers.size(); ++j) {
            const OTBRec& given = source.Answers[j];
            worth.Add(mode, given);
            Option& option = options_.emplace_back();
            option.Points = given.Points;
            option.Score = std::uint8_t(OptionScore(mode, given));
            // What any answer could pick: a several-choice answer reaches the first 256 options
            // only, a typed text no option of blank text.
            bool pickable = prepared.Kind == OneChoice;
            if (prepared.Kind == SeveralChoices) {
                pickable = j < MaxTickableOptions;
            } else if (prepared.Kind == TypedAnswer) {
                AddMatchText(option, given.Text);
                pickable = option.MatchLength > 0;
            }
            if (pickable)
                prepared.GreatestValue =
                    prepared.Kind == OneChoice
                        ? std::max<std::uint32_t>(prepared.GreatestValue, option.Points)
                        : prepared.GreatestValue + option.Points;
        }
        prepared.MaxPoints = QuestionMaxPoints(mode, prepared.Kind, worth);
    }
}

// Option texts are compared in normal form, cut as typed texts are.
void PreparedTest::AddMatchText(Option& option, std::string_view text) {
    const std::size_t room = std::min(text.size(), MaxTypedLength);
    if (matchTexts_.size() < matchEnd_ + room)
        matchTexts_.resize(std::max(2 * matchTexts_.size(), matchEnd_ + room));
    const std::size_t length =
        NormalizeAnswerInto(matchTexts_.data() + matchEnd_, text, MaxTypedLength);
    option.MatchAt = std::uint32_t(matchEnd_);
    option.MatchLength = std::uint8_t(length);
    matchEnd_ += length;
}

std::uint16_t PreparedTest::Value(const AnswerView& answer) const {
    std::uint16_t value = 0;
    if (answer.Question >= questions_.size())
        return value;
    const std::uint32_t first = questions_[answer.Question].FirstOption;
    ForEachPicked(
        answer, [&](std::size_t j) { value = std::uint16_t(value + options_[first + j].Points); });
    return value;
}
