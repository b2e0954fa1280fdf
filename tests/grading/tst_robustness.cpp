// Tests: grading whatever the file reader may hand over.

#include "common/Cp1251Literal.h"
#include "common/Random.h"
#include "grading/FormulaCheck.h"
#include "tests/grading/GradingFixtures.h"

#include <algorithm>

#include <QTest>

namespace {

// Every kind of question, including what the file reader may hand over: an unknown kind and a
// question without options.
CTest MixedTest() {
    CTest test;
    test.AddQuestion(Question(OneChoice, {Option("a", 5), Option("b", 3, true)}));
    test.AddQuestion(
        Question(SeveralChoices, {Option("a", 2, true), Option("b", 2, true), Option("c", 1)}));
    test.AddQuestion(Question(TypedAnswer, {Option("RED", 4, true), Option("  ", 9)}));
    test.AddQuestion(Question(7, {Option("a", 6)}));
    test.AddQuestion(Question(OneChoice, {}));
    // AskCount exceeds both the 5 questions here and the 6 answers of UnfittingEntry, so scoring
    // also meets positions that have no answer.
    test.Options.AskCount = 8;
    return test;
}

// Answers that no longer fit the test: a number past the options, a missing question, every bit
// ticked, a full typed text, an unknown kind, no options; and fewer answers than AskCount.
PlpRec UnfittingEntry() {
    PlpRec entry;
    std::string typed(255, '\xff');
    // Three bytes replace three, so the text keeps its full 255 bytes. The option "RED" of
    // question 2 has to be found in the middle of it.
    typed.replace(100, 3, "red");
    AnswerRec everyBit = TickedAnswer(1, {});
    for (std::size_t i = 0; i < AnswerData::Capacity; ++i)
        everyBit.Data[i] = 0xff;
    entry.Answers = {ChoiceAnswer(0, 200),     ChoiceAnswer(999, 1), everyBit,
                     TypedAnswerRec(2, typed), ChoiceAnswer(3, 1),   ChoiceAnswer(4, 1)};
    return entry;
}

// Grades a fresh UnfittingEntry with `formula` and returns the output lines. The test is copied so
// that callers can reuse theirs, and the entry is built anew because GradeSession writes the
// points into it.
std::vector<std::string> Grade(const CTest& test, const std::string& formula) {
    CTest graded = test;
    graded.Options.Formula = formula;
    PlpRec entry = UnfittingEntry();
    CollectedResult result;
    GradeSession(graded, entry, result);
    return result.lines;
}

// What holds for any formula: a failing one gives the error line alone, and no output
// statement gives more than one line.
void VerifyResult(const std::string& formula, const std::vector<std::string>& lines) {
    if (CheckFormula(formula) != 0) {
        // By default a failing QCOMPARE or QVERIFY returns from this function only, so a loop in
        // the caller goes on with its next formula.
        QCOMPARE(lines, std::vector<std::string>{Cp1251("Ошибка в формуле")});
        return;
    }
    // This is an upper bound, since an @ inside a string is counted too: @ "@" counts 2 but can
    // give one line at most.
    QVERIFY(lines.size() <= std::size_t(std::count(formula.begin(), formula.end(), '@')));
}

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

// Runs formulas from full byte ranges, fixed extreme cases and a random generator through Grade
// and lets VerifyResult judge the lines. As the exact output is not known for them, only the
// general rules are checked; the last two tests compare exact lines.
class GradingRobustnessTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteValue() {
        const CTest test = MixedTest();
        // Each byte is tried in 8 places, such as alone, inside a string, after ^, as the last
        // bound of a range and after a backslash, which makes 2048 formulas.
        const std::vector<std::pair<std::string, std::string>> around{
            {"", ""},    {"? $ > 1 @ \"", ""}, {"@ \"", "\""},   {"", "? $ > 1 @ \"x\" : @ \"y\""},
            {"? ^", ""}, {"? ^$1-", ""},       {"@ \"\\", "\""}, {"? $ >", "@ \"\\^"},
        };
        for (int byte = 0; byte < 256; ++byte) {
            for (const auto& [before, after] : around) {
                const std::string formula = before + char(byte) + after;
                VerifyResult(formula, Grade(test, formula));
            }
        }
    }

    void hostileFormulas_data() {
        QTest::addColumn<QByteArray>("formula");

        const auto row = [](const char* name, const std::string& formula) {
            QTest::newRow(name) << QByteArray::fromStdString(formula);
        };
        for (const char* lone : {"?", "^", "@", "\"", ":", "?@", "?:", "@\"", "@\"\\", "?^$"})
            row(lone, lone);
        row("else at the end", "? $ > 1 @ \"a\" :");
        row("condition without output", "? $ > 1 : ? $ > 2");
        row("string with escaped end", "@ \"abc\\\"");
        row("line breaks and else", "\r\r\r\n:? $ > 1 @ \"a\"");
        // The syntax check does not limit digits outside a range, so the evaluator has to take a
        // number that fits no integer type.
        row("huge number", "? $ > " + std::string(100000, '9') + " @ \"x\"");
        row("many outputs", Repeated("@ \"\\\\\\\\\\$\\^9\" ", 20000));
        // The 10,000 ranges name 10,000 positions each. Visiting positions that have no answer
        // could cost 100 million steps.
        row("many ranges", Repeated("? ^$0-9999 > 0 | ^%9999-0 > 0 @ \"\\%\" : ", 5000) + "@\"x\"");
        row("long run of backslashes", "@ \"" + std::string(100000, '\\') + "\"");
        row("long run of quotes", std::string(100000, '"'));
        // An evaluator that called itself for each branch would go 10,000 levels deep here, and
        // 100,000 for the negations in the next row, which could exhaust the stack.
        row("chain never closed", Repeated("?$>1@\"a\":", 10000) + "?");
        row("deep negation", "? " + std::string(100000, '!') + "$ > 1 @ \"x\"");
    }
    void hostileFormulas() {
        QFETCH(QByteArray, formula);
        const std::string text = formula.toStdString();
        VerifyResult(text, Grade(MixedTest(), text));
    }

    void randomFormulas() {
        // The space stands twice to make blanks likelier, and the letters are valid only inside
        // strings, so both passing and failing formulas can turn up.
        const std::string alphabet = "?:@\"^$%&|!<>=-0123456789  \r\n\\ant";
        const CTest test = MixedTest();
        // The seed is fixed so that a formula that fails can be met again in the next run.
        Random random(20260101);
        for (int i = 0; i < 20000; ++i) {
            std::string formula(random.Below(40), ' ');
            for (char& c : formula)
                c = alphabet[random.Below(std::uint32_t(alphabet.size()))];
            VerifyResult(formula, Grade(test, formula));
        }
    }

    void entriesThatDoNotFit_data() {
        QTest::addColumn<bool>("withQuestions");
        QTest::addColumn<bool>("withAnswers");
        QTest::addColumn<QByteArray>("lines");

        // Points 0 + 5 + 4 of 5 + 5 + 13; ranges 9 of the greatest 5 + 5 + 4.
        QTest::newRow("unfitting answers")
            << true << true << QByteArray("9 39 0 0 5 4 0 0 0 | ranges");
        QTest::newRow("no answers") << true << false << QByteArray("0 0 0 0 0 0 0 0 0");
        QTest::newRow("no questions") << false << true << QByteArray("0 0 0 0 0 0 0 0 0");
    }
    void entriesThatDoNotFit() {
        QFETCH(bool, withQuestions);
        QFETCH(bool, withAnswers);
        QFETCH(QByteArray, lines);
        CTest test;
        if (withQuestions)
            test = MixedTest();
        test.Options.AskCount = 8;
        // The first statement prints points, percentage (9 * 100 / 23 = 39) and the points of
        // single positions, counted from 0. The second prints only if both ranges come out right:
        // 9 * 100 / 14 = 64 percent, and 9 points with the bounds in reverse order. In the rows
        // without answers or questions both are 0, so "ranges" is missing.
        test.Options.Formula = "@ \"\\$ \\% \\^0 \\^1 \\^2 \\^3 \\^4 \\^5 \\^9999\" "
                               "? ^%0-9999 = 64 & ^$9999-0 = 9 @ \"ranges\"";
        PlpRec entry;
        if (withAnswers)
            entry = UnfittingEntry();
        CollectedResult result;
        GradeSession(test, entry, result);
        QCOMPARE(Joined(result.lines), lines);
    }

    void unknownScoringMode() {
        CTest test = MixedTest();
        test.Options.ScoringMode = 9;
        // An unknown mode gives 0 points and 0 percent, but \^2 still yields the 2 + 2 + 1 = 5 of
        // the fully ticked answer: here the points of a single position do not depend on the mode.
        QCOMPARE(Grade(test, "@ \"\\$ \\% \\^2\""), std::vector<std::string>{"0 0 5"});
    }
};

QTEST_GUILESS_MAIN(GradingRobustnessTest)
#include "tst_robustness.moc"
