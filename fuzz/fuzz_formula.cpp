// Any formula text is checked and, against a small fixed test and an entry
// shaped by the input, graded without fault and in bounded time.

#include "common/AnswerLayout.h"
#include "grading/FormulaCheck.h"
#include "grading/GradeSession.h"

#include <array>
#include <cstdlib>

namespace {

CTest SmallTest() {
    CTest test;
    TestRec one;
    one.AnswerKind = OneChoice;
    one.Answers = {{"a", 3, true}, {"b", 0, false}, {"c", 1, false}};
    TestRec several;
    several.AnswerKind = SeveralChoices;
    several.Answers = {{"x", 2, true}, {"y", 2, false}, {"z", 5, true}};
    TestRec typed;
    typed.AnswerKind = TypedAnswer;
    typed.Answers = {{"42", 7, true}, {"forty two", 7, true}, {" ", 9, false}};
    test.AddQuestion(one);
    test.AddQuestion(several);
    test.AddQuestion(typed);
    test.Options.AskCount = 3;
    return test;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6)
        return 0;
    static CTest test = SmallTest();
    test.Options.ScoringMode = data[0] % 5; // 4: a mode no rule knows
    // The entry may name missing questions and options past the end.
    PlpRec entry;
    for (int i = 0; i < data[1] % 5; ++i) {
        AnswerRec answer;
        answer.Question = std::uint16_t(data[2 + i % 3] % 4);
        if (answer.Question == 2)
            SetTypedText(answer.Data, std::string(data[3 + i % 3] % 8, 'z'));
        else // any two bytes, whatever the question's kind
            answer.Data = AnswerData(std::array{data[3 + i % 3], data[4]});
        entry.Answers.push_back(answer);
    }
    const std::string formula(reinterpret_cast<const char*>(data + 5), size - 5);
    test.Options.Formula = formula;
    if (CheckFormula(formula) > 5)
        std::abort();
    CollectedLines output;
    GradeSession(test, entry, output);
    return 0;
}
