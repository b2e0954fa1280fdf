#pragma once

#include "common/TestModel.h"
#include "grading/GradeSession.h"
#include "tests/common/SampleTests.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QByteArrayList>

// Two of the settings dialog's ready formulas, lines as read from a test file.
inline constexpr const char* ReadyPercentFormula =
    "? % > 90\r@ \"5\"\r:? % > 75\r@ \"4\"\r:? % > 50\r@ \"3\"\r: @ \"2\"";
inline constexpr const char* ReadyPointScaleFormula =
    "? $ = 100\r@ \"A\"\r:? $ > 75\r@ \"B\"\r:? $ > 50\r@ \"C\"\r:? $>20\r@ \"D\"\r: @ \"E\"";

// The result window of the tests: it keeps the lines and counts what was done to it.
class CollectedResult : public CollectedLines {
public:
    void Clear() override {
        CollectedLines::Clear();
        ++Clears;
    }
    void Show() override { ++Shows; }

    int Clears = 0;
    int Shows = 0;
};

// Lines joined with " | " for readable comparisons.
QByteArray Joined(const std::vector<std::string>& lines);

std::string Bytes(const QByteArray& bytes);

OTBRec Option(std::string text, std::uint8_t points, bool correct = false);
TestRec Question(std::uint8_t kind, std::vector<OTBRec> options);

// `number` counted from 1, 0 for nothing chosen.
AnswerRec ChoiceAnswer(std::uint16_t question, std::uint8_t number);
AnswerRec TickedAnswer(std::uint16_t question, std::initializer_list<int> options);

// A test of one-choice questions whose option k is worth k points (0..20), and an entry whose
// answer i chooses the option worth values[i]: answer i then has the answer value values[i].
struct ValuedAnswers {
    CTest Test;
    PlpRec Entry;
};
ValuedAnswers WithAnswerValues(std::vector<std::uint8_t> values);
