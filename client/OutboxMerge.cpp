#include "OutboxMerge.h"

#include "AnswerLayout.h"
#include "TextCodec.h"

#include <algorithm>
#include <map>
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

// The entry as the file gives it back: Done and every byte the file does not
// keep cleared, texts in the form the text code keeps.
PlpRec StoredEntry(const CTest& test, PlpRec entry) {
    entry.User = StoredForm(entry.User);
    AnswerList stored;
    for (AnswerRec answer : entry.Answers) {
        answer.Done = false;
        const TestRec& question = test.Questions()[answer.Question];
        if (question.AnswerKind == TypedAnswer)
            SetTypedText(answer.Data, StoredForm(std::string(TypedText(answer.Data))));
        answer.Data.ClearFrom(
            AnswerLength(question.AnswerKind, OptionCount(question), answer.Data));
        stored.push_back(answer);
    }
    entry.Answers = std::move(stored);
    return entry;
}

// What makes two stored entries the same: every byte the file keeps of them.
std::string EntryKey(const PlpRec& entry) {
    std::string key = entry.User + '\0' + std::to_string(entry.Points);
    for (const AnswerRec& answer : entry.Answers) {
        key += '\0' + std::to_string(answer.Question) + ':';
        for (std::size_t i = 0; i < answer.Data.size(); ++i)
            key += char(answer.Data[i]);
    }
    return key;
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
            std::map<std::string, std::size_t> present, given;
            for (const PlpRec& entry : now.Protocol())
                ++present[EntryKey(entry)];
            std::set<std::string> attempts;
            std::vector<PlpRec> added;
            count = {};
            for (const AttemptRecord& record : kept) {
                if (EntryMisfit(now, record.Entry))
                    return ProtocolUpdate::TestChanged;
                if (!attempts.insert(record.Id).second)
                    continue;
                PlpRec entry = StoredEntry(now, record.Entry);
                // As many copies of an entry as distinct attempts gave it.
                const std::string key = EntryKey(entry);
                if (++given[key] <= present[key])
                    ++count.AlreadyThere;
                else
                    added.push_back(std::move(entry));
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
