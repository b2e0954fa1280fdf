// Tests: the grading formula run for entries.

#include "common/Cp1251Literal.h"
#include "grading/Escapes.h"
#include "grading/EvaluateFormula.h"
#include "grading/FormulaOperands.h"
#include "grading/FormulaText.h"
#include "tests/grading/GradingFixtures.h"

#include <QTest>

namespace {

// The lines a formula gives for the points and maximum, and answers valued as listed.
QByteArray Evaluate(const QByteArray& formula, int points, int maxPoints,
                    std::vector<std::uint8_t> answerValues = {}) {
    ValuedAnswers valued = WithAnswerValues(std::move(answerValues));
    valued.Test.Options.Formula = formula.toStdString();
    // Set by hand rather than scored from the answers, so $ and % do not depend on answerValues.
    valued.Entry.Points = std::uint16_t(points);
    CollectedResult result;
    EvaluateFormula(valued.Test, valued.Entry, std::uint32_t(maxPoints), result);
    // A formula without output and one that puts out a single empty line both end up as an empty
    // string here.
    return Joined(result.lines);
}

} // namespace

// Whole formulas go through Evaluate with points set by hand, the tests of several-choice and
// typed answers go through GradeSession, and the escape and number tests call the helpers
// directly. The rows are C++ literals, so "\\$" stands for the two characters \$.
class FormulaEvaluationTest : public QObject {
    Q_OBJECT

private slots:
    void readyFormulas_data() {
        QTest::addColumn<QByteArray>("formula");
        QTest::addColumn<int>("points");
        QTest::addColumn<QByteArray>("lines");

        QTest::newRow("95 %") << QByteArray(ReadyPercentFormula) << 95 << QByteArray("5");
        QTest::newRow("80 %") << QByteArray(ReadyPercentFormula) << 80 << QByteArray("4");
        QTest::newRow("60 %") << QByteArray(ReadyPercentFormula) << 60 << QByteArray("3");
        // 50 is not greater than 50, so this row falls through to the last else.
        QTest::newRow("50 %") << QByteArray(ReadyPercentFormula) << 50 << QByteArray("2");
        QTest::newRow("10 %") << QByteArray(ReadyPercentFormula) << 10 << QByteArray("2");
        QTest::newRow("95 %, lines as the editor keeps them")
            << QByteArray(ReadyPercentFormula).replace("\r", "\r\n") << 95 << QByteArray("5");
        QTest::newRow("100 points") << QByteArray(ReadyPointScaleFormula) << 100 << QByteArray("A");
        QTest::newRow("76 points") << QByteArray(ReadyPointScaleFormula) << 76 << QByteArray("B");
        QTest::newRow("75 points") << QByteArray(ReadyPointScaleFormula) << 75 << QByteArray("C");
        QTest::newRow("21 points") << QByteArray(ReadyPointScaleFormula) << 21 << QByteArray("D");
        QTest::newRow("20 points") << QByteArray(ReadyPointScaleFormula) << 20 << QByteArray("E");
        QTest::newRow("own formula") << QByteArray("@ \"\\$\"") << 42 << QByteArray("42");
    }
    void readyFormulas() {
        QFETCH(QByteArray, formula);
        QFETCH(int, points);
        QFETCH(QByteArray, lines);
        // A maximum of 100 makes the percentage equal to the points, so one number serves both the
        // % and the $ formulas.
        QCOMPARE(Evaluate(formula, points, 100), lines);
    }

    void statements_data() {
        QTest::addColumn<QByteArray>("formula");
        QTest::addColumn<int>("points");
        QTest::addColumn<QByteArray>("lines");

        QTest::newRow("no else, holds") << QByteArray("? % > 50 @ \"3\"") << 60 << QByteArray("3");
        QTest::newRow("no else, fails") << QByteArray("? % > 50 @ \"3\"") << 40 << QByteArray();
        QTest::newRow("no spaces") << QByteArray("?$>5@\"x\"") << 6 << QByteArray("x");
        QTest::newRow("no spaces, fails") << QByteArray("?$>5@\"x\"") << 5 << QByteArray();
        QTest::newRow("number on the left")
            << QByteArray("? 90<% @ \"x\"") << 91 << QByteArray("x");
        QTest::newRow("number on the left, fails")
            << QByteArray("? 90<% @ \"x\"") << 90 << QByteArray();
        QTest::newRow("left operand 0") << QByteArray("? < 5 @ \"x\"") << 0 << QByteArray("x");
        QTest::newRow("two outputs on a line")
            << QByteArray("@ \"a\" @ \"b\"") << 0 << QByteArray("a | b");
        // Here the line break after the first output ends the run, unlike the blank in the row
        // above.
        QTest::newRow("two outputs on two lines")
            << QByteArray("@ \"a\"\r@ \"b\"") << 0 << QByteArray("a");
        // The branch fails, and the line break right after : leaves the else without output. In
        // the next row @ shares the line with : and "2" comes out.
        QTest::newRow("else on its own line")
            << QByteArray("? % > 50\r@ \"3\"\r:\r@ \"2\"") << 40 << QByteArray();
        QTest::newRow("else with its output")
            << QByteArray("? % > 50\r@ \"3\"\r: @ \"2\"") << 40 << QByteArray("2");
        // The leading line break changes the outcome: without it 5 > 1 would give "a", while here
        // the else output "b" is expected.
        QTest::newRow("empty first line")
            << QByteArray("\r? $ > 1 @ \"a\" : @ \"b\"") << 5 << QByteArray("b");
        // The held branch has no : behind it to skip past, so the run ends and @ "b" is not
        // reached. The failed branch in the next row ends the same way.
        QTest::newRow("held branch without else ends")
            << QByteArray("? $ > 1 @ \"a\" @ \"b\"") << 5 << QByteArray("a");
        QTest::newRow("failed branch without else ends")
            << QByteArray("? $ > 1 @ \"a\" @ \"b\"") << 0 << QByteArray();
        // After "a" the whole else-if chain is skipped, and the run goes on behind its last
        // output, so @ "d" still counts.
        QTest::newRow("held branch skips the chain")
            << QByteArray("? $ > 1 @ \"a\" : ? $ > 0 @ \"b\" : @ \"c\" @ \"d\"") << 5
            << QByteArray("a | d");
        QTest::newRow("else-if") << QByteArray("? $ > 1 @ \"a\" : ? $ > 0 @ \"b\" : @ \"c\"") << 1
                                 << QByteArray("b");
        QTest::newRow("final else")
            << QByteArray("? $ > 1 @ \"a\" : ? $ > 0 @ \"b\" : @ \"c\"") << 0 << QByteArray("c");
        // The end of the text closes the string, and the blanks and the CR before it are dropped.
        QTest::newRow("string never closed") << QByteArray("@ \"abc  \r") << 0 << QByteArray("abc");
        QTest::newRow("empty string") << QByteArray("@ \"\" @ \"a\"") << 0 << QByteArray(" | a");
        QTest::newRow("string on the next line") << QByteArray("@\r\"a\"") << 0 << QByteArray("a");
        QTest::newRow("line break inside a string")
            << QByteArray("@ \"a\rb\"") << 0 << QByteArray("a\rb");
        QTest::newRow("escaped quote")
            << QByteArray("@ \"a\\\"b\" @ \"c\"") << 0 << QByteArray("a\"b | c");

        // The searches for ":" and "@" pass over strings.
        QTest::newRow("colon in a held string")
            << QByteArray("? $ > 1 @ \"a:b\" : @ \"c\"") << 5 << QByteArray("a:b");
        // With 9 points the skip over the chain must not stop at the colon in "y:z"; if it did,
        // the rest of the string would be taken for formula text.
        QTest::newRow("colon in an else-if string, first branch")
            << QByteArray("? $ > 5 @ \"x\" : ? $ > 1 @ \"y:z\" : @ \"w\"") << 9 << QByteArray("x");
        QTest::newRow("colon in an else-if string, second branch")
            << QByteArray("? $ > 5 @ \"x\" : ? $ > 1 @ \"y:z\" : @ \"w\"") << 3
            << QByteArray("y:z");
        QTest::newRow("colon in an else-if string, final else")
            << QByteArray("? $ > 5 @ \"x\" : ? $ > 1 @ \"y:z\" : @ \"w\"") << 0 << QByteArray("w");
        // The quoted @ does not start the output; the string is passed over and 5 > 1 decides.
        QTest::newRow("at sign in a condition string")
            << QByteArray("? \"@\" $ > 1 @ \"x\"") << 5 << QByteArray("x");
    }
    void statements() {
        QFETCH(QByteArray, formula);
        QFETCH(int, points);
        QFETCH(QByteArray, lines);
        QCOMPARE(Evaluate(formula, points, 100), lines);
    }

    void conditions_data() {
        QTest::addColumn<QByteArray>("condition");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("holds");

        QTest::newRow(">=, equal") << QByteArray("$ >= 5") << 5 << true;
        QTest::newRow(">=, less") << QByteArray("$ >= 5") << 4 << false;
        QTest::newRow("=>") << QByteArray("$ => 5") << 5 << true;
        QTest::newRow("<=, equal") << QByteArray("$ <= 5") << 5 << true;
        QTest::newRow("<=, greater") << QByteArray("$ <= 5") << 6 << false;
        QTest::newRow("=<") << QByteArray("$ =< 5") << 6 << false;
        QTest::newRow("<>, equal") << QByteArray("$ <> 5") << 5 << false;
        QTest::newRow("<>, different") << QByteArray("$ <> 5") << 6 << true;
        QTest::newRow("> = apart") << QByteArray("$ > = 5") << 5 << true;
        // Of two comparison signs that do not combine, the later one counts: >> leaves 5 > 5,
        // which fails, and >< in the next row leaves 4 < 5, which holds.
        QTest::newRow(">> is >") << QByteArray("$ >> 5") << 5 << false;
        QTest::newRow("><, the later") << QByteArray("$ >< 5") << 4 << true;
        QTest::newRow("|, first") << QByteArray("$ = 1 | $ = 3") << 1 << true;
        QTest::newRow("|, second") << QByteArray("$ = 1 | $ = 3") << 3 << true;
        QTest::newRow("|, neither") << QByteArray("$ = 1 | $ = 3") << 2 << false;
        // One point tells the two readings apart: with & binding tighter, $ = 1 is enough, while
        // read from left to right the failing % > 50 would make the whole false.
        QTest::newRow("& binds tighter, first")
            << QByteArray("$ = 1 | $ = 3 & % > 50") << 1 << true;
        QTest::newRow("& binds tighter, fails")
            << QByteArray("$ = 1 | $ = 3 & % > 50") << 3 << false;
        QTest::newRow("&, both") << QByteArray("$ > 1 & % < 50") << 30 << true;
        QTest::newRow("&, one") << QByteArray("$ > 1 & % < 50") << 60 << false;
        QTest::newRow("!") << QByteArray("! $ = 3") << 3 << false;
        QTest::newRow("!, different") << QByteArray("! $ = 3") << 4 << true;
        QTest::newRow("!=") << QByteArray("$ != 3") << 4 << true;
        QTest::newRow("!!") << QByteArray("!! $ = 3") << 3 << true;
        QTest::newRow("! on the second comparison") << QByteArray("$ > 1 & ! $ > 5") << 3 << true;
        QTest::newRow("no comparison") << QByteArray("$") << 5 << false;
        QTest::newRow("number only") << QByteArray("5") << 5 << false;
        QTest::newRow("empty") << QByteArray() << 5 << false;
        QTest::newRow("operator only") << QByteArray(">") << 5 << false;
        // A missing comparison counts as false, so it sinks an & and leaves an | to its other
        // side.
        QTest::newRow("& with no comparison after") << QByteArray("$ > 1 &") << 5 << false;
        QTest::newRow("| with no comparison after") << QByteArray("$ > 1 |") << 5 << true;
        // 3 > 5 fails, but the later < 10 replaces it and decides.
        QTest::newRow("later comparison replaces") << QByteArray("$ > 5 < 10") << 3 << true;
        // A number takes at most four digits, so 99999 is read as 9999 and then 9. The row holds
        // because 10000 is greater than 9999; against the full 99999 it would fail.
        QTest::newRow("fifth digit begins a number") << QByteArray("$ > 99999") << 10000 << true;
        // As a signed 16-bit number 65535 would be -1, and the comparison would fail.
        QTest::newRow("unsigned 16-bit") << QByteArray("$ > 9999") << 65535 << true;
        QTest::newRow("blanks and letters passed over")
            << QByteArray("\r\n$ -\r> 5\r") << 6 << true;
    }
    void conditions() {
        QFETCH(QByteArray, condition);
        QFETCH(int, points);
        QFETCH(bool, holds);
        // The else output makes a failed condition visible: "no" differs from an empty result and
        // from the error line that a rejected formula gives.
        const QByteArray formula = "? " + condition + " @ \"yes\" : @ \"no\"";
        QCOMPARE(Evaluate(formula, points, 100), QByteArray(holds ? "yes" : "no"));
    }

    // A condition without a comparison never repeats an earlier condition's result.
    void noComparisonAfterAHeldCondition() {
        QCOMPARE(Evaluate("? $ > 1 @ \"a\" : @ \"b\"  ? 5 @ \"c\"", 5, 10), QByteArray("a"));
        QCOMPARE(Evaluate("? $ > 1 @ \"a\" : @ \"b\"  ?@ \"c\"", 5, 10), QByteArray("a"));
    }

    // The rows run on answers valued 7, 2, 3 and 9, numbered from 0. So ^1 is 2 and ^2 is 3, ^$0-2
    // adds 7 + 2 + 3 = 12, and an answer past the end counts 0. A percentage relates the sum to
    // the 20 points each question can give: 9 of 40 is 22.5, cut to 22.
    void answerValues_data() {
        QTest::addColumn<QByteArray>("formula");
        QTest::addColumn<QByteArray>("lines");

        const QByteArray helpExample = "? ^1 = 2 & ^2 < 4 @ \"yes\" : @ \"no\"";
        QTest::newRow("help example, holds") << helpExample << QByteArray("yes");
        QTest::newRow("^N") << QByteArray("? ^0 = 7 @ \"yes\"") << QByteArray("yes");
        QTest::newRow("^ N") << QByteArray("? ^ 3 = 9 @ \"yes\"") << QByteArray("yes");
        QTest::newRow("past the last answer")
            << QByteArray("? ^4 = 0 @ \"yes\"") << QByteArray("yes");
        QTest::newRow("\\^N") << QByteArray("@ \"\\^0, \\^3, \\^9999\"") << QByteArray("7, 9, 0");
        QTest::newRow("range sum") << QByteArray("? ^$0-2 = 12 @ \"yes\"") << QByteArray("yes");
        QTest::newRow("range bounds reversed")
            << QByteArray("?^$2-0=12@\"yes\"") << QByteArray("yes");
        QTest::newRow("range with blanks")
            << QByteArray("? ^ $ 1 -\r 3 = 14 @ \"yes\"") << QByteArray("yes");
        QTest::newRow("range past the end")
            << QByteArray("? ^$2-9999 = 12 @ \"yes\"") << QByteArray("yes");
        QTest::newRow("range beyond the answers")
            << QByteArray("? ^$10-20 = 0 & ^%10-20 = 0 @ \"yes\"") << QByteArray("yes");
        // 9 of the greatest 40.
        QTest::newRow("range percentage")
            << QByteArray("? ^%0-1 = 22 @ \"yes\"") << QByteArray("yes");
        QTest::newRow("range then output")
            << QByteArray("? 5 < ^$0-0@\"yes\"") << QByteArray("yes");
    }
    void answerValues() {
        QFETCH(QByteArray, formula);
        QFETCH(QByteArray, lines);
        QCOMPARE(Evaluate(formula, 0, 10, {7, 2, 3, 9}), lines);
    }

    // Each row breaks one half of the example: 1 = 2 fails in the first, 4 < 4 in the second. The
    // formula does not use answer 0, which just fills the place before ^1.
    void helpExampleFails_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("first differs") << 1 << 3;
        QTest::newRow("second too large") << 2 << 4;
    }
    void helpExampleFails() {
        QFETCH(int, first);
        QFETCH(int, second);
        QCOMPARE(Evaluate("? ^1 = 2 & ^2 < 4 @ \"yes\" : @ \"no\"", 0, 10,
                          {0, std::uint8_t(first), std::uint8_t(second)}),
                 QByteArray("no"));
    }

    // The value of an answer is its options' points, whatever the scoring rule.
    void severalChoiceValue() {
        CTest test;
        test.AddQuestion(
            Question(SeveralChoices, {Option("a", 2, true), Option("b", 3), Option("c", 4, true)}));
        test.Options.AskCount = 1;
        // Uses the value both as an operand and as an escape, so both have to come to 2 + 3 = 5.
        // Option b counts although it is not marked correct.
        test.Options.Formula = "? ^0 = 5 @ \"\\^0\" : @ \"other\"";
        PlpRec entry;
        entry.Answers = {TickedAnswer(0, {0, 1})};
        for (std::uint8_t mode = 0; mode <= 3; ++mode) {
            test.Options.ScoringMode = mode;
            CollectedResult result;
            GradeSession(test, entry, result);
            QCOMPARE(Joined(result.lines), QByteArray("5"));
        }
    }

    // "red" matches "Red" despite the case, and "blue" matches too: 2 + 4 = 6. The blank option
    // counts in neither sum, so the greatest is 2 + 3 + 4 = 9, and 6 of 9 is cut to 66. With its
    // 50 points in the maximum the percentage would be 10.
    void typedAnswerValue() {
        CTest test;
        test.AddQuestion(Question(TypedAnswer, {Option("Red", 2), Option("green", 3),
                                                Option("blue", 4), Option(" ", 50)}));
        test.Options.AskCount = 1;
        // Inside a string ^%0-0 has no backslash and is put out as written, while outside it is an
        // operand.
        test.Options.Formula = "@ \"\\^0 \\$ of ^%0-0\" ? ^%0-0 = 66 @ \"66\"";
        PlpRec entry;
        entry.Answers = {TypedAnswerRec(0, "red or blue")};
        CollectedResult result;
        GradeSession(test, entry, result);
        QCOMPARE(Joined(result.lines), QByteArray("6 6 of ^%0-0 | 66"));
    }

    void zeroMaximum() {
        // A maximum of 0 gives 0 % instead of a division by zero.
        QCOMPARE(Evaluate("@ \"\\% \\$\" ? % = 0 @ \"zero\"", 0, 0), QByteArray("0 0 | zero"));
    }

    // The error line stands alone in the result, with no output beside it. The last row fails
    // because ^$1 lacks the - and the second bound.
    void failingFormula_data() {
        QTest::addColumn<QByteArray>("formula");
        QTest::newRow("letter") << QByteArray("? $ > a @ \"x\"");
        QTest::newRow("output of a letter") << QByteArray("@ x");
        QTest::newRow("unfinished range") << QByteArray("? ^$1 > 0 @ \"x\"");
    }
    void failingFormula() {
        QFETCH(QByteArray, formula);
        QCOMPARE(Evaluate(formula, 5, 10), QByteArray::fromStdString(Cp1251("Ошибка в формуле")));
    }

    // The points are 37 of 74, which makes 50 %, and the two answers are worth 1 and 4. The rows
    // with several backslashes fix the order in which the escapes are replaced.
    void escapes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expanded");

        QTest::newRow("plain") << QByteArray("Оценка") << QByteArray("Оценка");
        QTest::newRow("\\n is a space") << QByteArray("a\\nb") << QByteArray("a b");
        QTest::newRow("\\t is code 8") << QByteArray("a\\tb") << QByteArray("a\bb");
        QTest::newRow("points") << QByteArray("\\$ points") << QByteArray("37 points");
        QTest::newRow("percentage") << QByteArray("\\%%") << QByteArray("50%");
        QTest::newRow("quote") << QByteArray("\\\"x\\\"") << QByteArray("\"x\"");
        QTest::newRow("four backslashes") << QByteArray("\\\\\\\\") << QByteArray("\\");
        QTest::newRow("two backslashes") << QByteArray("a\\\\b") << QByteArray("a\\b");
        // A scan from left to right would take the two backslashes first and leave \n. Here the
        // last two characters count as the escape, and the first backslash stays in front of the
        // blank.
        QTest::newRow("backslash n after backslash") << QByteArray("\\\\n") << QByteArray("\\ ");
        QTest::newRow("backslash points after backslash")
            << QByteArray("\\\\$") << QByteArray("\\37");
        // Replacing \" leaves a quote behind the other backslash, which forms \" again, so both
        // backslashes go.
        QTest::newRow("backslash quote after backslash")
            << QByteArray("\\\\\"") << QByteArray("\"");
        QTest::newRow("other backslash stays") << QByteArray("\\x\\") << QByteArray("\\x\\");
        QTest::newRow("caret without number stays") << QByteArray("\\^x") << QByteArray("\\^x");
        QTest::newRow("answer value") << QByteArray("\\^1!") << QByteArray("4!");
        // 0001 is read as answer 1, worth 4, and the fifth digit stays as text: 4 followed by 5.
        QTest::newRow("answer number of four digits") << QByteArray("\\^00015") << QByteArray("45");
        QTest::newRow("answer after backslash") << QByteArray("\\\\^1") << QByteArray("\\4");
    }
    void escapes() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expanded);
        ValuedAnswers valued = WithAnswerValues({1, 4});
        valued.Entry.Points = 37;
        const PreparedTest prepared(valued.Test);
        const FormulaOperands operands(prepared, valued.Entry, 74, true);
        QCOMPARE(QByteArray::fromStdString(ExpandEscapes(text.toStdString(), operands)), expanded);
    }

    void replaceAll_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("escape");
        QTest::addColumn<QByteArray>("replacement");
        QTest::addColumn<QByteArray>("replaced");

        QTest::newRow("none") << QByteArray("abc") << QByteArray("\\n") << QByteArray(" ")
                              << QByteArray("abc");
        QTest::newRow("every one") << QByteArray("\\na\\n\\n") << QByteArray("\\n")
                                   << QByteArray("--") << QByteArray("--a----");
        // The text is three backslashes and a quote. Each replacement leaves the quote behind the
        // next backslash, which forms the escape again, until just the quote remains.
        QTest::newRow("formed anew")
            << QByteArray("\\\\\\\"") << QByteArray("\\\"") << QByteArray("\"") << QByteArray("\"");
        // Seven backslashes shrink by one with each replacement until one is left; a single pass
        // over separate pairs would leave 3 + 1 = 4.
        QTest::newRow("run of backslashes")
            << QByteArray(7, '\\') << QByteArray("\\\\") << QByteArray("\\") << QByteArray("\\");
        QTest::newRow("longer replacement") << QByteArray("a\\$b") << QByteArray("\\$")
                                            << QByteArray("12345") << QByteArray("a12345b");
    }
    void replaceAll() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, escape);
        QFETCH(QByteArray, replacement);
        QFETCH(QByteArray, replaced);
        QCOMPARE(QByteArray::fromStdString(ReplaceAll(text.toStdString(), escape.toStdString(),
                                                      replacement.toStdString())),
                 replaced);
    }

    void readNumber_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        // The count of digits read separates "no number", with 0 digits, from a number worth 0.
        // Leading zeros count, so 0042 already uses up four digits.
        QTest::addColumn<int>("digits");

        QTest::newRow("empty") << QByteArray() << 0 << 0;
        QTest::newRow("no digit") << QByteArray("a1") << 0 << 0;
        QTest::newRow("one digit") << QByteArray("7>") << 7 << 1;
        QTest::newRow("leading zeros") << QByteArray("0042x") << 42 << 4;
        // Reading stops after four digits and leaves the 5 over, which keeps a number at 9999 or
        // below.
        QTest::newRow("five digits") << QByteArray("12345") << 1234 << 4;
        QTest::newRow("largest") << QByteArray("99999") << 9999 << 4;
    }
    void readNumber() {
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        QFETCH(int, digits);
        const NumberRead number = ReadNumber(text.toStdString());
        QCOMPARE(int(number.Value), value);
        QCOMPARE(int(number.Digits), digits);
    }
};

// This variant creates a QCoreApplication, so the suite runs without a display and its tests
// cannot create widgets.
QTEST_GUILESS_MAIN(FormulaEvaluationTest)
#include "tst_evaluation.moc"
