#pragma once

#include "AnswerLayout.h"
#include "TestModel.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The form in which typed answers and option texts are compared: every run of spaces shrunk to
// one space, Latin and Cyrillic capitals made small (Ё stays), spaces and control characters
// cut from both ends.
std::string NormalizeAnswer(std::string_view text);

// Of the significant bytes of an answer's Data, those that decide what it picks of `question`,
// its question: answers with the same deciding bytes pick the same options. A typed answer's
// are its text.
std::string_view DecidingBytes(const TestRec& question, AnswerBytes data);

// Which options of its question one answer picks: the one chosen, the ones ticked, or the ones
// whose text its typed text contains. Answers that no longer fit the test pick nothing: a missing
// question, a chosen number past the option count.
class AnswerPicks {
public:
    // Which questions keep the option texts of typed answers once normalised: every question, for
    // a reader that meets each question again and again (over many entries), or only the last one,
    // for a reader of one entry, which meets each once.
    enum class Keep { LastQuestion, EveryQuestion };

    explicit AnswerPicks(const CTest& test, Keep keep = Keep::LastQuestion);

    // nullptr when the test has no question of that index.
    const TestRec* QuestionOf(const AnswerRec& answer) const;

    // One flag per option of the answer's question; empty when the question is missing.
    std::vector<bool> Picked(const AnswerRec& answer);

    // The options that any answer to the question could pick: a typed-answer option of blank
    // text never matches, and a several-choice answer reaches the first 256 options only.
    std::vector<bool> Pickable(const AnswerRec& answer);

private:
    // The option texts of a typed-answer question as typed answers are matched against them.
    const std::vector<std::string>& MatchTexts(std::uint16_t question);

    const CTest& test_;
    Keep keep_;
    // One per question, or the last question's alone.
    std::vector<std::optional<std::vector<std::string>>> matchTexts_;
    std::size_t lastQuestion_ = SIZE_MAX;
};
