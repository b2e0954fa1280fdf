// Tests: the scoring rules.

#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"
#include "grading/GradeSession.h"
#include "grading/TypedAnswer.h"
#include "tests/grading/GradingFixtures.h"

#include <QTest>

namespace {

// One question and one answer to it, scored under `mode`.
Scores ScoreOne(std::uint8_t mode, const TestRec& question, const AnswerRec& answer) {
    // The question gets index 0 and AskCount is 1, so `answer` has to name question 0 and be the
    // only one. With a smaller AskCount it would not be scored at all.
    CTest test;
    test.AddQuestion(question);
    test.Options.ScoringMode = mode;
    test.Options.AskCount = 1;
    PlpRec entry;
    entry.Answers.push_back(answer);
    return ScoreAnswers(test, entry);
}

// "P" and "P+" for options worth P points, the "+" marking a correct one.
std::vector<OTBRec> Options(const QStringList& marks) {
    std::vector<OTBRec> options;
    for (QString mark : marks) {
        const bool correct = mark.endsWith('+');
        // The sign has to go before toInt, which gives 0 for a text such as "3+".
        mark.remove('+');
        options.push_back(Option("option", std::uint8_t(mark.toInt()), correct));
    }
    return options;
}

} // namespace

// Most tests build a small test and entry and compare the Points and MaxPoints that ScoreAnswers
// returns, either directly or through ScoreOne. The tables run the same answers under several
// scoring modes: 0 adds the points of what was chosen, 1 only those of correct options, 2 counts
// correct choices and 3 counts wrong ones. The last two tests go through GradeSession to check
// what it stores in the entry and shows.
class ScoringTest : public QObject {
    Q_OBJECT

private slots:
    void normalize_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("normalized");

        const auto cp1251 = [](const char* utf8) {
            return QByteArray::fromStdString(Cp1251(utf8));
        };
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("runs of spaces") << QByteArray("a  b     c") << QByteArray("a b c");
        QTest::newRow("outer spaces and controls")
            << QByteArray(" \t\r\nab\x01 \n") << QByteArray("ab");
        // Only spaces are merged: the two after the tab become one, while the tab and the space
        // before it stay.
        QTest::newRow("inner tab stays") << QByteArray("a \t  b") << QByteArray("a \t b");
        QTest::newRow("Latin capitals") << QByteArray("Hello WORLD") << QByteArray("hello world");
        // In CP1251 Ё lies outside the block that holds А to Я, and it is not lowered, so Ё and ё
        // remain different letters in an answer.
        QTest::newRow("Cyrillic capitals, Ё stays")
            << cp1251("МОСКВА Ёлка") << cp1251("москва Ёлка");
        QTest::newRow("spaces only") << QByteArray("    ") << QByteArray();
    }
    void normalize() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, normalized);
        QCOMPARE(QByteArray::fromStdString(NormalizeAnswer(text.toStdString())), normalized);
    }

    void oneChoice_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("maxPoints");

        // The chosen number counts from 1, and 0 means nothing was chosen. The maximum is the
        // greatest points of one option, 5, because only one can be picked.
        const QStringList fiveAndThree{"0", "5", "3"};
        QTest::newRow("mode 0, second") << 0 << fiveAndThree << 2 << 5 << 5;
        QTest::newRow("mode 0, third") << 0 << fiveAndThree << 3 << 3 << 5;
        QTest::newRow("mode 0, nothing") << 0 << fiveAndThree << 0 << 0 << 5;
        QTest::newRow("mode 0, past the options") << 0 << fiveAndThree << 4 << 0 << 5;
        const QStringList correctThree{"5", "3+"};
        // The correct option brings its 3 points, yet the maximum stays 5, taken from the
        // incorrect option. A right answer can thus be below 100 percent in this mode.
        QTest::newRow("mode 1, correct") << 1 << correctThree << 2 << 3 << 5;
        QTest::newRow("mode 1, incorrect") << 1 << correctThree << 1 << 0 << 5;
        QTest::newRow("mode 2, correct") << 2 << correctThree << 2 << 1 << 1;
        QTest::newRow("mode 2, incorrect") << 2 << correctThree << 1 << 0 << 1;
        QTest::newRow("mode 3, incorrect") << 3 << correctThree << 1 << 1 << 1;
        QTest::newRow("mode 3, correct") << 3 << correctThree << 2 << 0 << 1;
        // In mode 3 a missing choice counts as a mistake, and so does a number past the options in
        // the next row.
        QTest::newRow("mode 3, nothing") << 3 << correctThree << 0 << 1 << 1;
        QTest::newRow("mode 3, past the options") << 3 << correctThree << 200 << 1 << 1;
        QTest::newRow("mode 4") << 4 << correctThree << 2 << 0 << 0;
        // A question without options adds neither a mistake nor a maximum, unlike a deleted
        // question, which counts 1 of 1 in mode 3.
        QTest::newRow("no options") << 3 << QStringList() << 0 << 0 << 0;
    }
    void oneChoice() {
        QFETCH(int, mode);
        QFETCH(QStringList, options);
        QFETCH(int, chosen);
        QFETCH(int, points);
        QFETCH(int, maxPoints);
        const Scores scores = ScoreOne(std::uint8_t(mode), Question(OneChoice, Options(options)),
                                       ChoiceAnswer(0, std::uint8_t(chosen)));
        QCOMPARE(int(scores.Points), points);
        QCOMPARE(int(scores.MaxPoints), maxPoints);
    }

    void severalChoices_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("maxPoints");

        const QStringList twoCorrect{"4+", "3", "2+", "1"};
        // Ticks count from 0, unlike the chosen number of a one-choice answer. Ticks 1 and 2 give
        // 3 + 2 = 5, and the maximum is the sum of all options, 4 + 3 + 2 + 1 = 10.
        QTest::newRow("mode 0") << 0 << twoCorrect << QList<int>{1, 2} << 5 << 10;
        // Only option 2 is both ticked and correct, so 2 points count out of 4 + 2 = 6.
        QTest::newRow("mode 1") << 1 << twoCorrect << QList<int>{1, 2} << 2 << 6;
        QTest::newRow("mode 2") << 2 << twoCorrect << QList<int>{0, 1} << 1 << 2;
        // The mistakes are the ticks on options 1 and 3. The correct option 2, left unticked, is
        // not counted, which is also why no ticks at all give 0 in the next row.
        QTest::newRow("mode 3") << 3 << twoCorrect << QList<int>{0, 1, 3} << 2 << 2;
        QTest::newRow("mode 3, nothing ticked") << 3 << twoCorrect << QList<int>() << 0 << 2;
        // Of these ticks only 3 belongs to an option, and it brings 1 point; 4 and 255 must be
        // ignored.
        QTest::newRow("bits past the options")
            << 0 << twoCorrect << QList<int>{3, 4, 255} << 1 << 10;
    }
    void severalChoices() {
        QFETCH(int, mode);
        QFETCH(QStringList, options);
        QFETCH(QList<int>, ticked);
        QFETCH(int, points);
        QFETCH(int, maxPoints);
        AnswerRec answer = TickedAnswer(0, {});
        for (const int j : ticked)
            SetTicked(answer.Data, std::size_t(j));
        const Scores scores =
            ScoreOne(std::uint8_t(mode), Question(SeveralChoices, Options(options)), answer);
        QCOMPARE(int(scores.Points), points);
        QCOMPARE(int(scores.MaxPoints), maxPoints);
    }

    void typedAnswer_data() {
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<bool>("matches");

        QTest::newRow("digit inside a number") << QByteArray("5") << QByteArray("1957") << true;
        QTest::newRow("word inside a word")
            << QByteArray("cat") << QByteArray("concatenate") << true;
        QTest::newRow("different text") << QByteArray("dog") << QByteArray("cat") << false;
        // This option normalizes to an empty text. An empty text occurs in any string, so without
        // a special case it would match every answer.
        QTest::newRow("spaces only") << QByteArray("   ") << QByteArray("a b c") << false;
        QTest::newRow("empty option") << QByteArray() << QByteArray("abc") << false;
        QTest::newRow("empty typed answer") << QByteArray("a") << QByteArray() << false;
        QTest::newRow("capitals and spaces")
            << QByteArray::fromStdString(Cp1251("  Москва   СТОЛИЦА "))
            << QByteArray::fromStdString(Cp1251("город москва столица россии")) << true;
        // The normalized option is cut to 255 bytes, so the final b is lost and the rest matches.
        QTest::newRow("option longer than any answer")
            << QByteArray(255, 'a') + "b" << QByteArray(255, 'a') << true;
        // The two spaces become one, which leaves 256 bytes, and the cut then removes the b. What
        // remains is 254 letters and a space, and the typed answer has exactly that.
        QTest::newRow("cut after a space that more text follows")
            << QByteArray(254, 'a') + "  b" << QByteArray(254, 'a') + " " << true;
        // Nothing is trimmed after the cut, so an answer without the space does not match. Cutting
        // before normalizing would remove the space and turn this row into a match.
        QTest::newRow("the cut keeps that space")
            << QByteArray(254, 'a') + "  b" << QByteArray(254, 'a') << false;
        QTest::newRow("trailing spaces go before the cut")
            << QByteArray(254, 'a') + "     " << QByteArray(254, 'a') << true;
        // The option shrinks from 302 bytes to the 3 of "a b", so it is not cut.
        QTest::newRow("a long run of spaces shrinks before the cut")
            << "a" + QByteArray(300, ' ') + "b" << QByteArray("a b") << true;
    }
    void typedAnswer() {
        QFETCH(QByteArray, option);
        QFETCH(QByteArray, typed);
        QFETCH(bool, matches);
        const TestRec question = Question(TypedAnswer, {Option(option.toStdString(), 4, true)});
        const AnswerRec answer = TypedAnswerRec(0, typed.toStdString());
        for (const std::uint8_t mode : {0, 1, 2}) {
            const Scores scores = ScoreOne(mode, question, answer);
            // The single option is correct and worth 4, so modes 0 and 1 give its points and mode
            // 2 counts it as 1.
            QCOMPARE(scores.Points, matches ? (mode == 2 ? 1 : 4) : 0);
        }
    }

    // A typed answer earns the points of every option found in it: "red and blue" gives 1 + 4 = 5,
    // and the maximum is the sum 1 + 2 + 4 = 7. In mode 3 the match with the incorrect "green" is
    // one mistake.
    void typedAnswerMatchesEveryOption() {
        const TestRec question = Question(
            TypedAnswer, {Option("red", 1, true), Option("green", 2), Option("blue", 4, true)});
        const Scores scores = ScoreOne(0, question, TypedAnswerRec(0, "red and blue"));
        QCOMPARE(scores.Points, 5);
        QCOMPARE(scores.MaxPoints, 7u);
        QCOMPARE(ScoreOne(3, question, TypedAnswerRec(0, "green")).Points, 1);
    }

    // Each typed answer is matched against the options of its own question, also when the
    // question before was typed too.
    void typedAnswersMatchTheirOwnQuestion() {
        CTest test;
        test.AddQuestion(Question(TypedAnswer, {Option("red", 1, true)}));
        test.AddQuestion(Question(TypedAnswer, {Option("blue", 2, true)}));
        test.Options.AskCount = 2;
        PlpRec entry;
        entry.Answers = {TypedAnswerRec(0, "blue"), TypedAnswerRec(1, "blue")};
        // Only the second answer fits its question, for 2 points. If the options of question 0
        // were still in use for it, the sum would be 0.
        QCOMPARE(ScoreAnswers(test, entry).Points, 2);
        // The same in reverse order: "red" fails on question 1 and earns 1 point on question 0, so
        // the result follows the question index and not the position of the answer.
        entry.Answers = {TypedAnswerRec(1, "red"), TypedAnswerRec(0, "red")};
        QCOMPARE(ScoreAnswers(test, entry).Points, 1);
    }

    void pointsWrapAndTheMaximumDoesNot() {
        CTest test;
        PlpRec entry;
        for (std::uint16_t i = 0; i < 600; ++i) {
            test.AddQuestion(Question(OneChoice, {Option("a", 127)}));
            entry.Answers.push_back(ChoiceAnswer(i, 1));
        }
        test.Options.AskCount = 600;
        const Scores scores = ScoreAnswers(test, entry);
        // Points has 16 bits: 600 * 127 = 76200 wraps to 10664. MaxPoints is wider and keeps the
        // full 76200.
        QCOMPARE(scores.Points, std::uint16_t(600 * 127 % 65536));
        QCOMPARE(scores.MaxPoints, 600u * 127);
    }

    void zeroMaximum() {
        const Scores scores =
            ScoreOne(0, Question(OneChoice, Options({"0", "0"})), ChoiceAnswer(0, 1));
        QCOMPARE(scores.Points, 0);
        QCOMPARE(scores.MaxPoints, 0u);
        // A maximum of 0 must give 0 percent instead of a division by zero.
        QCOMPARE(Percentage(scores), 0u);
        // The percentage is cut, not rounded: 700 / 9 = 77.7 gives 77.
        QCOMPARE(Percentage(Scores{7, 9}), 77u);
    }

    // Entries stored before the test was edited: a deleted question counts as a one-choice
    // question answered with nothing; positions without an answer count nothing.
    void entriesThatNoLongerFit_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("maxPoints");

        QTest::newRow("mode 0") << 0 << 5 << 5;
        QTest::newRow("mode 1") << 1 << 0 << 5;
        // The deleted question 7 still adds 1 to the maximum, while positions 2 and 3, which have
        // no answer, add nothing; otherwise the maximum would be 4.
        QTest::newRow("mode 2") << 2 << 0 << 2;
        // Both answers are mistakes: option 1 is incorrect, and the deleted question counts as
        // unanswered.
        QTest::newRow("mode 3") << 3 << 2 << 2;
    }
    void entriesThatNoLongerFit() {
        QFETCH(int, mode);
        QFETCH(int, points);
        QFETCH(int, maxPoints);
        CTest test;
        test.AddQuestion(Question(OneChoice, Options({"5", "3+"})));
        test.Options.AskCount = 4;
        test.Options.ScoringMode = std::uint8_t(mode);
        PlpRec entry;
        entry.Answers = {ChoiceAnswer(0, 1), ChoiceAnswer(7, 1)};
        const Scores scores = ScoreAnswers(test, entry);
        QCOMPARE(int(scores.Points), points);
        QCOMPARE(int(scores.MaxPoints), maxPoints);
    }

    void answersPastAskCountAreNotScored() {
        CTest test;
        test.AddQuestion(Question(OneChoice, Options({"5", "3+"})));
        test.AddQuestion(Question(SeveralChoices, Options({"2+", "2+"})));
        test.Options.AskCount = 1;
        PlpRec entry;
        // The second answer would add 2 + 2 = 4 to both sums, so 9 of 9 would mean that AskCount
        // was ignored.
        entry.Answers = {ChoiceAnswer(0, 1), TickedAnswer(1, {0, 1})};
        const Scores scores = ScoreAnswers(test, entry);
        QCOMPARE(scores.Points, 5);
        QCOMPARE(scores.MaxPoints, 5u);
    }

    void unknownKindScoresNothing() {
        const Scores scores = ScoreOne(0, Question(3, Options({"5", "3+"})), ChoiceAnswer(0, 1));
        QCOMPARE(scores.Points, 0);
        QCOMPARE(scores.MaxPoints, 0u);
    }

    void gradingTwiceGivesTheSameResult() {
        CTest test;
        test.AddQuestion(Question(OneChoice, Options({"0", "5", "3"})));
        test.Options.AskCount = 1;
        test.Options.Formula = "@ \"\\$ of\" @ \"\\%\"";
        PlpRec entry;
        // The old value shows that grading replaces the stored points: it must end as 3, not 999
        // or a sum.
        entry.Points = 999;
        entry.Answers = {ChoiceAnswer(0, 3)};
        CollectedResult result;
        GradeSession(test, entry, result);
        GradeSession(test, entry, result);
        QCOMPARE(entry.Points, 3);
        // The percentage is 3 * 100 / 5 = 60. The lines appear once because each grading clears
        // the result before it writes, and each one shows it once.
        QCOMPARE(Joined(result.lines), QByteArray("3 of | 60"));
        QCOMPARE(result.Clears, 2);
        QCOMPARE(result.Shows, 2);
    }

    void gradingWithoutOutputStillShows() {
        CTest test;
        test.Options.Formula = "? $ > 1 @ \"x\"";
        PlpRec entry;
        CollectedResult result;
        // With no questions the points are 0 and the condition fails, so nothing is printed. The
        // old line must still go, and the empty result must still be shown.
        result.lines = {"old"};
        GradeSession(test, entry, result);
        QVERIFY(result.lines.empty());
        QCOMPARE(result.Shows, 1);
    }
};

QTEST_GUILESS_MAIN(ScoringTest)
#include "tst_scoring.moc"
