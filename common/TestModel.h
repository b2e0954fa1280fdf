#pragma once

#include "common/AnswerList.h"
#include "common/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Every text of the model is a Windows-1251 byte string with CR LF line breaks
// (a formula read from a file: CR alone).

// Font style bits of ShrRec::Style.
enum FontStyle : std::uint8_t {
    StyleBold = 1,
    StyleItalic = 2,
    StyleUnderline = 4,
    StyleStrikeOut = 8,
};

struct ShrRec {
    std::uint8_t Size = 0;
    std::int32_t Color = 0; // red in the low byte
    std::string Name;
    std::uint8_t Style = 0;

    bool operator==(const ShrRec&) const = default;
};

enum TimeModes : std::uint8_t { NoTimeLimit = 0, TimeForTest = 1, TimeForEachQuestion = 2 };

struct OptRec {
    std::uint8_t TimeMode = NoTimeLimit;
    std::uint8_t ScoringMode = 0;
    bool RandomSubset = false;
    bool ShuffleAnswers = false;
    bool KeepProtocol = false;
    std::uint16_t Seconds = 0;
    std::uint16_t AskCount = 0;
    std::string Formula;
    std::string EditPassword;
    ShrRec AnswerFont;
    ShrRec QuestionFont;

    bool operator==(const OptRec&) const = default;
};

struct OTBRec {
    std::string Text;
    std::uint8_t Points = 0; // 0..127
    bool Correct = false;

    bool operator==(const OTBRec&) const = default;
};

enum AnswerKinds : std::uint8_t { OneChoice = 0, SeveralChoices = 1, TypedAnswer = 2 };

// How the editor's question list and the reports mark a kind of answer: "1", "*" or "?"; empty
// for a kind the programs do not know.
std::string KindMark(std::uint8_t kind);

// Pictures are shared: copies of a question refer to the same picture objects.
using PictureRef = std::shared_ptr<Bitmap>;

struct TestRec {
    std::string Text;
    std::uint8_t PictureCount = 0; // 0..2
    std::uint8_t Numbering = 0;    // 0..12
    std::uint8_t AnswerKind = OneChoice;
    std::vector<OTBRec> Answers;
    PictureRef Picture1;
    PictureRef Picture2;

    // Pictures compare by their pixels, not by identity.
    bool operator==(const TestRec& other) const;
};

struct PlpRec {
    std::string User;
    std::uint16_t Points = 0;
    AnswerList Answers;

    bool operator==(const PlpRec&) const = default;
};

inline constexpr std::size_t MaxQuestions = 65535;
inline constexpr std::size_t MaxProtocolEntries = 65535;
inline constexpr std::size_t MaxAnswerOptions = 255;
inline constexpr std::size_t MaxTextLength = 65535;

// One test: its questions, its options and its protocol of test-takers.
// The question and protocol lists change only through the operations below;
// none of them fails, out-of-range indexes are handled as each one says.
class CTest {
public:
    OptRec Options;

    const std::vector<TestRec>& Questions() const { return questions_; }
    const std::vector<PlpRec>& Protocol() const { return protocol_; }
    std::uint16_t QuestionCount() const { return std::uint16_t(questions_.size()); }
    std::uint16_t ProtocolCount() const { return std::uint16_t(protocol_.size()); }

    // A full test (65535 questions) takes no more.
    void AddQuestion(const TestRec& question);
    void AddQuestion(TestRec&& question);
    // Past the end: appends.
    void ReplaceQuestion(std::uint16_t index, const TestRec& question);
    // Past the end: leaves `question` as it was.
    void GetQuestion(std::uint16_t index, TestRec& question) const;
    // Past the end: removes the last question; nothing on an empty test.
    void DeleteQuestion(std::uint16_t index);
    // Protocol entries keep naming the same questions at their new places. A
    // place past the end moves nothing.
    void MoveQuestion(std::uint16_t from, std::uint16_t to);

    void ClearProtocol();
    // A full protocol (65535 entries) takes no more.
    void AddProtocolEntry(const PlpRec& entry);
    void AddProtocolEntry(PlpRec&& entry);
    // Past the end: leaves `entry` as it was.
    void GetProtocolEntry(std::uint16_t index, PlpRec& entry) const;

    bool operator==(const CTest&) const = default;

private:
    std::vector<TestRec> questions_;
    std::vector<PlpRec> protocol_;
};

// Where the question at `index` stands after MoveQuestion(from, to) moved one.
std::uint16_t MovedIndex(std::uint16_t index, std::uint16_t from, std::uint16_t to);
