#include "protocol/OutboxMerge.h"

#include "common/AnswerLayout.h"
#include "common/TextCodec.h"
#include "grading/GradeSession.h"
#include "protocol/EntryKeys.h"

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

namespace {

std::size_t OptionCount(const TestRec& question) {
    return std::min(question.Answers.size(), MaxAnswerOptions);
}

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
        if (ChosenOption(answer.Data) > options)
            return "chooses option " + std::to_string(ChosenOption(answer.Data)) + ofQuestion;
        break;
    case SeveralChoices:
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

ProtocolUpdate MergeIntoFileProtocol(const fs::path& path, CTest& test,
                                     const std::vector<AttemptRecord>& kept, MergeCount& count,
                                     const LockWaiting& waiting) {
    return UpdateFileProtocol(
        path, test,
        [&](CTest& now) {
            const EntryKeyMaker keys(now);
            EntryKeys present = keys.KeysOfProtocol();
            EntryKeys given;
            std::set<std::string> attempts;
            std::vector<PlpRec> added;
            count = {};
            for (const AttemptRecord& record : kept) {
                if (EntryMisfit(now, record.Entry))
                    return ProtocolUpdate::TestChanged;
                PlpRec entry = StoredEntry(now, record.Entry);
                entry.Points = ScoreAnswers(now, entry).Points;
                count.Points.push_back(entry.Points);
                if (!attempts.insert(record.Id).second) {
                    count.Outcomes.push_back(MergeOutcome::SameAttemptGivenTwice);
                    continue;
                }
                count.Regraded += entry.Points != record.Entry.Points;
                // As many copies of an entry as distinct attempts gave it.
                const std::string key = keys.Key(entry);
                if (++given[key] <= present[key]) {
                    ++count.AlreadyThere;
                    count.Outcomes.push_back(MergeOutcome::AlreadyThere);
                } else {
                    added.push_back(std::move(entry));
                    count.Outcomes.push_back(MergeOutcome::Added);
                }
            }
            if (now.ProtocolCount() + added.size() > MaxProtocolEntries)
                return ProtocolUpdate::ProtocolFull;
            for (const PlpRec& entry : added)
                now.AddProtocolEntry(entry);
            count.Added = added.size();
            return ProtocolUpdate::Written;
        },
        waiting);
}
