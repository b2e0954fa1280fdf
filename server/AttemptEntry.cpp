// An attempt the server holds as a protocol entry, and the answers that fit its questions.

#include "server/AttemptEntry.h"

#include "common/AnswerLayout.h"

#include <algorithm>

// Rebuilds a protocol entry from an attempt's plan, and judges whether an answer can belong to its
// question. The keys of the answers are places in the plan, so the entry gets one answer for each
// place, in plan order, and an answer to a place past the plan is left out.
PlpRec EntryOf(const StoredAttempt& attempt, const std::map<std::uint16_t, QByteArray>& answers) {
    PlpRec entry;
    entry.User = attempt.User;
    for (std::size_t place = 0; place < attempt.Plan.size(); ++place) {
        const auto given = answers.find(std::uint16_t(place));
        if (given == answers.end()) {
            entry.Answers.Append(attempt.Plan[place], false, {});
            continue;
        }
        const QByteArray& data = given->second;
        entry.Answers.Append(
            attempt.Plan[place], true,
            std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                      std::min<std::size_t>(std::size_t(data.size()), AnswerData::Capacity)));
    }
    return entry;
}

bool AnswerFits(const TestRec& question, const AnswerData& answer) {
    const std::size_t options = question.Answers.size();
    const std::span<const std::uint8_t> held = answer.Significant();
    // Checked for every kind of question, and for kinds without a case below it is the only check.
    if (held.size() > AnswerLength(question.AnswerKind, options, answer))
        return false;
    switch (question.AnswerKind) {
    case OneChoice:
        return ChosenOption(answer) <= std::min<std::size_t>(options, MaxTickableOptions);
    case SeveralChoices: {
        const std::vector<std::uint8_t> ticked = TickedOptions(answer);
        // With 4 options the ticks 0 to 3 pass and 4 does not; no ticks at all pass too.
        return std::ranges::all_of(ticked, [&](std::uint8_t option) { return option < options; });
    }
    default:
        return true;
    }
}
