#pragma once

#include "common/AnswerLayout.h"
#include "common/AnswerList.h"
#include "common/TestModel.h"
#include "grading/ScoringRule.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A grading formula checked once, for evaluating it for many attempts.
struct PreparedFormula {
    explicit PreparedFormula(std::string text);

    std::string Text;
    bool Valid = false;
    // Whether it reads answer values (`^N` and its kin, `\^N` in a string): only then are the
    // values of an attempt's answers worked out.
    bool ReadsAnswers = false;
};

// What grading needs of a test, worked out once: each question's kind and what it and each of
// its options add under the test's scoring rule, the texts typed answers are matched against
// in their normal form, and the checked formula. Every answer of every attempt is then graded
// from these without allocating. Holds a reference to the test, which must stay unchanged.
class PreparedTest {
public:
    explicit PreparedTest(const CTest& test);

    const CTest& Test() const { return test_; }
    const PreparedFormula& Formula() const { return formula_; }

    // What the answer adds under the scoring rule. An answer to a question the test no longer
    // has counts as a one-choice answer that chose nothing, of which nothing more is known.
    AnswerScore Score(const AnswerView& answer) const {
        if (answer.Question >= questions_.size())
            return missingQuestion_;
        const Question& question = questions_[answer.Question];
        AnswerScore score;
        if (question.OptionCount == 0 || question.Kind > TypedAnswer)
            return score;
        score.MaxPoints = question.MaxPoints;
        if (question.Kind == OneChoice) {
            const std::size_t number = ChosenOption(answer.Data);
            score.Points = number >= 1 && number <= question.OptionCount
                               ? options_[question.FirstOption + number - 1].Score
                               : nothingChosen_;
            return score;
        }
        ForEachPicked(answer, [&](std::size_t j) {
            score.Points += options_[question.FirstOption + j].Score;
        });
        return score;
    }

    // What any answer to the question adds to the maximum; 0 for a question the test lacks.
    std::uint32_t MaxPoints(std::uint16_t question) const {
        return question < questions_.size() ? questions_[question].MaxPoints : 0;
    }

    // The answer's value to the formula: the points of the options it picks, whatever the
    // rule, wrapping past 65535.
    std::uint16_t Value(const AnswerView& answer) const;
    // The greatest value any answer to the question can have: 0 for a question the test lacks.
    std::uint32_t GreatestValue(std::uint16_t question) const {
        return question < questions_.size() ? questions_[question].GreatestValue : 0;
    }

    // Calls pick(j) for each option j, counted from 0, that the answer picks, in order: the one
    // chosen, the ones ticked, or the ones whose text its typed text contains. Answers that no
    // longer fit the test pick nothing: a missing question, a chosen number past the options.
    template <typename Pick>
    void ForEachPicked(const AnswerView& answer, Pick&& pick) const;

private:
    struct Question {
        std::uint32_t FirstOption = 0; // into options_
        std::uint32_t OptionCount = 0;
        std::uint32_t MaxPoints = 0;
        std::uint32_t GreatestValue = 0;
        std::uint8_t Kind = 0;
    };
    struct Option {
        std::uint32_t MatchAt = 0;    // its typed-answer text in matchTexts_
        std::uint8_t MatchLength = 0; // 0: no typed text matches it
        std::uint8_t Points = 0;      // for the formula's values
        std::uint8_t Score = 0;       // what picking it adds to the points
    };

    void AddMatchText(Option& option, std::string_view text);
    bool Matches(const Option& option, std::string_view typed) const {
        return option.MatchLength > 0 &&
               typed.find(std::string_view(matchTexts_.data() + option.MatchAt,
                                           option.MatchLength)) != std::string_view::npos;
    }

    const CTest& test_;
    PreparedFormula formula_;
    AnswerScore missingQuestion_;
    std::uint8_t nothingChosen_ = 0; // what a one-choice answer that chose nothing adds
    std::vector<Question> questions_;
    std::vector<Option> options_;
    std::vector<char> matchTexts_; // the first matchEnd_ bytes
    std::size_t matchEnd_ = 0;
};

template <typename Pick>
void PreparedTest::ForEachPicked(const AnswerView& answer, Pick&& pick) const {
    if (answer.Question >= questions_.size())
        return;
    const Question& question = questions_[answer.Question];
    const AnswerBytes data = answer.Data;
    switch (question.Kind) {
    case OneChoice: {
        const std::size_t number = ChosenOption(data);
        if (number >= 1 && number <= question.OptionCount)
            pick(number - 1);
        break;
    }
    case SeveralChoices: {
        const std::size_t tickable =
            std::min<std::size_t>(question.OptionCount, MaxTickableOptions);
        const std::size_t bytes = std::min(data.size(), TickedLength(tickable));
        for (std::size_t i = 0; i < bytes; ++i)
            for (unsigned bits = data[i]; bits != 0; bits &= bits - 1) {
                const std::size_t j = i * 8 + std::size_t(std::countr_zero(bits));
                if (j < tickable)
                    pick(j);
            }
        break;
    }
    case TypedAnswer: {
        const std::string_view typed = TypedText(data);
        for (std::size_t j = 0; j < question.OptionCount; ++j)
            if (Matches(options_[question.FirstOption + j], typed))
                pick(j);
        break;
    }
    default:
        break;
    }
}
