// Whether a kept entry can go into the protocol of a test.
#include "protocol/EntryFit.h"

#include "common/AnswerLayout.h"
#include "common/TextCodec.h"

#include <algorithm>

namespace {

std::size_t OptionCount(const TestRec& question) {
    return std::min(question.Answers.size(), MaxAnswerOptions);
}

// Reports the first thing wrong with one answer, or nothing. The question number is checked before
// it is used as an index into Questions().
std::optional<std::string> AnswerMisfit(const CTest& test, const AnswerRec& answer) {
    if (answer.Question >= test.QuestionCount())
        return "names question " + std::to_string(answer.Question) + ", the test has " +
               std::to_string(test.QuestionCount());
    const TestRec& question = test.Questions()[answer.Question];
    const std::size_t options = OptionCount(question);
    const std::string ofQuestion = " of question " + std::to_string(answer.Question) +
                                   ", which has " + std::to_string(options);
    switch (question.AnswerKind) {
    case OneChoice:
        // Options are numbered from one here: with 4 options, 4 passes and 5 is refused. A 0
        // passes too.
        if (ChosenOption(answer.Data) > options)
            return "chooses option " + std::to_string(ChosenOption(answer.Data)) + ofQuestion;
        break;
    case SeveralChoices:
        // Ticks are numbered from zero, so the scan starts just past the last option and runs to
        // the end of the data. With 3 options, a tick at index 3 is reported as option 4.
        for (std::size_t option = options; option < answer.Data.size() * 8; ++option)
            if (IsTicked(answer.Data, option))
                return "chooses option " + std::to_string(option + 1) + ofQuestion;
        break;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> EntryMisfit(const CTest& test, const PlpRec& entry) {
    // AskCount is taken as it stands: if it were 20 in a test of 15 questions, an entry with 15
    // answers would be refused, so FitAskCount has to come first.
    if (entry.Answers.size() != test.Options.AskCount)
        return std::to_string(entry.Answers.size()) + " answers, the test asks " +
               std::to_string(test.Options.AskCount) + " questions";
    std::size_t i = 0;
    for (const AnswerRec answer : entry.Answers) {
        if (const std::optional<std::string> misfit = AnswerMisfit(test, answer))
            return "Answers[" + std::to_string(i) + "] " + *misfit;
        ++i;
    }
    return std::nullopt;
}
