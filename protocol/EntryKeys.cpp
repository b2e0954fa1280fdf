// Keys of protocol entries that hold across versions of a test.
#include "protocol/EntryKeys.h"

#include "common/AnswerLayout.h"
#include "common/TextCodec.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string_view>

namespace {

std::size_t OptionCount(const TestRec& question) {
    return std::min(question.Answers.size(), MaxAnswerOptions);
}

// Appends the raw eight bytes in the machine's own byte order. The fixed width means no separator
// is needed after a number.
void AppendNumber(std::string& to, std::uint64_t number) {
    to.append(reinterpret_cast<const char*>(&number), sizeof number);
}

void AppendPictureSize(std::string& to, const PictureRef& picture) {
    // Packs both sizes into one number, width in the upper 32 bits and height in the lower. A
    // missing picture gives 0.
    AppendNumber(to, picture ? (std::uint64_t(picture->Width()) << 32) | picture->Height() : 0);
}

// Of a picture only its size: pairing questions checks them whole, and a key
// only needs to tell entries apart.
std::uint64_t QuestionHash(const TestRec& question) {
    std::string content = question.Text;
    content += '\0';
    content += char(question.AnswerKind);
    content += char(question.Numbering);
    content += char(question.PictureCount);
    for (const OTBRec& option : question.Answers) {
        content += '\0';
        content += option.Text;
        content += char(option.Points);
        content += char(option.Correct);
    }
    AppendPictureSize(content, question.Picture1);
    AppendPictureSize(content, question.Picture2);
    // std::hash promises equal results only within one run of the program, so keys built on this
    // value are for use in memory, not for storing.
    return std::hash<std::string_view>{}(content);
}

} // namespace

PlpRec StoredEntry(const CTest& test, PlpRec entry) {
    entry.User = StoredForm(entry.User);
    AnswerList stored;
    for (AnswerRec answer : entry.Answers) {
        answer.Done = false;
        const TestRec& question = test.Questions()[answer.Question];
        // The text is brought to its stored form before AnswerLength looks at the data, so the
        // clearing below goes by the new text and not the old one.
        if (question.AnswerKind == TypedAnswer)
            SetTypedText(answer.Data, StoredForm(std::string(TypedText(answer.Data))));
        answer.Data.ClearFrom(
            AnswerLength(question.AnswerKind, OptionCount(question), answer.Data));
        stored.push_back(answer);
    }
    entry.Answers = std::move(stored);
    return entry;
}

// Hashes the questions once, indexed by their place. The maker refers to the test without copying
// it, so the test must outlive it and its questions must stay as they are; its protocol may grow
// meanwhile.
EntryKeyMaker::EntryKeyMaker(const CTest& test) : test_(test) {
    questionHashes_.reserve(test.QuestionCount());
    for (const TestRec& question : test.Questions())
        questionHashes_.push_back(QuestionHash(question));
}

// Builds the key from the stored form: user data, a zero byte, then for each answer its question's
// hash, its data bytes and a zero byte. The order of the answers counts, so the same answers in
// another order give another key.
std::string EntryKeyMaker::Key(const PlpRec& entry) const {
    const PlpRec stored = StoredEntry(test_, entry);
    std::string key = stored.User;
    key += '\0';
    for (const AnswerRec& answer : stored.Answers) {
        AppendNumber(key, questionHashes_[answer.Question]);
        for (std::size_t i = 0; i < answer.Data.size(); ++i)
            key += char(answer.Data[i]);
        key += '\0';
    }
    return key;
}

EntryKeys EntryKeyMaker::KeysOfProtocol() const {
    EntryKeys keys;
    for (const PlpRec& entry : test_.Protocol())
        ++keys[Key(entry)];
    return keys;
}

void RemoveKeys(EntryKeys& keys, const EntryKeys& taken) {
    for (const auto& [key, count] : taken)
        if (const auto found = keys.find(key); found != keys.end()) {
            // With 3 copies held and 1 taken, 2 remain; with 3 held and 5 taken, the key goes.
            // Erasing at equality keeps the unsigned count from wrapping and leaves no zero
            // counts, so an empty map means nothing is left.
            if (found->second <= count)
                keys.erase(found);
            else
                found->second -= count;
        }
}

std::size_t CountOf(const EntryKeys& keys) {
    std::size_t count = 0;
    for (const auto& entry : keys)
        count += entry.second;
    return count;
}

std::vector<std::optional<std::uint16_t>> PlacesOfQuestions(const CTest& from, const CTest& to) {
    // Places in `to` by question hash, each queue in rising order, so the search below finds the
    // lowest free place first.
    std::unordered_map<std::uint64_t, std::deque<std::uint16_t>> places;
    for (std::size_t i = 0; i < to.QuestionCount(); ++i)
        places[QuestionHash(to.Questions()[i])].push_back(std::uint16_t(i));
    std::vector<std::optional<std::uint16_t>> result;
    result.reserve(from.QuestionCount());
    for (const TestRec& question : from.Questions()) {
        std::deque<std::uint16_t>& candidates = places[QuestionHash(question)];
        // Different questions may share a hash, so the hash merely proposes candidates and the
        // full comparison decides.
        const auto same = std::find_if(candidates.begin(), candidates.end(), [&](std::uint16_t i) {
            return to.Questions()[i] == question;
        });
        if (same == candidates.end()) {
            result.emplace_back();
            continue;
        }
        result.emplace_back(*same);
        // A place is given out once. If equal questions stand at 2 and 5 in `to`, the first match
        // in `from` gets 2, the second 5 and a third gets nothing.
        candidates.erase(same);
    }
    return result;
}

std::optional<PlpRec> MovedEntry(const PlpRec& entry,
                                 const std::vector<std::optional<std::uint16_t>>& places) {
    PlpRec moved = entry;
    moved.Answers = {};
    for (AnswerRec answer : entry.Answers) {
        // `places` is indexed by the question's old place. One answer without a new place gives up
        // the whole entry, not just that answer.
        if (answer.Question >= places.size() || !places[answer.Question])
            return std::nullopt;
        answer.Question = *places[answer.Question];
        moved.Answers.push_back(answer);
    }
    return moved;
}
