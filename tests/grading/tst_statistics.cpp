// Tests: the statistics of a protocol.

#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"
#include "grading/StatisticsMath.h"
#include "grading/TestStatistics.h"
#include "tests/grading/GradingFixtures.h"

#include <cmath>
#include <map>
#include <random>

#include <QTest>

using Digits = QList<QByteArray>;

namespace {

// An absent value counts as not near, since the optional is tested before it is read. The
// tolerance is absolute, and a NaN fails the comparison too.
bool Near(const std::optional<double>& value, double expected) {
    return value && std::abs(*value - expected) < 1e-9;
}

// Text for a failure message only; an absent figure has to read differently from any number.
QString Shown(const std::optional<double>& value) {
    return value ? QString::number(*value, 'g', 12) : QStringLiteral("absent");
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in and reports
// that line; inside a helper it would leave only the helper and the test would go on. The first
// argument appears twice in the expansion, so it should have no side effects.
#define QCOMPARE_NEAR(value, expected)                                                             \
    QVERIFY2(Near(value, expected),                                                                \
             qPrintable(Shown(value) + " != " + QString::number(expected, 'g', 12)))

// Question q is a several-choice question of maxima[q] options worth 1 point each, so that an
// answer earns any number from 0 to the maximum: each attempt gives, per question, a digit that
// many options are ticked (the first ones).
CTest UnitOptionsTest(const QList<int>& maxima, const Digits& attempts) {
    // With maxima {1, 2} the attempt "12" ticks the only option of the first question and both of
    // the second, 3 points in all. One character per question limits a maximum to 9, and a digit
    // above its question's maximum would tick options that do not exist.
    CTest test;
    for (const int maximum : maxima)
        test.AddQuestion(
            Question(SeveralChoices, std::vector<OTBRec>(std::size_t(maximum), Option("o", 1))));
    // Set after the questions are added, since it reads their count: every question is asked in
    // every attempt.
    test.Options.AskCount = test.QuestionCount();
    // An empty list of attempts leaves the protocol empty, which the row without attempts in
    // edgeCases_data relies on.
    for (const QByteArray& digits : attempts) {
        PlpRec entry;
        for (int q = 0; q < digits.size(); ++q) {
            AnswerRec answer = TickedAnswer(std::uint16_t(q), {});
            // The digit is turned from its character into a number; '0' ticks nothing, so that
            // question stays unanswered.
            for (int j = 0; j < digits[q] - '0'; ++j)
                SetTicked(answer.Data, std::size_t(j));
            entry.Answers.push_back(answer);
        }
        test.AddProtocolEntry(entry);
    }
    return test;
}

// One-choice questions whose first option is right (1 point) and the others wrong; each attempt
// names the chosen option per question as a letter ('a' the first), '-' for nothing chosen.
CTest LettersTest(const QList<int>& optionCounts, const Digits& attempts) {
    // Each question is worth exactly 1 point, so an attempt's total is the number of 'a' letters
    // in it.
    CTest test;
    for (const int count : optionCounts) {
        std::vector<OTBRec> options{Option("right", 1, true)};
        // The right option stays in front and the list is filled up behind it: a count of 3 gives
        // right, wrong, wrong.
        options.resize(std::size_t(count), Option("wrong", 0));
        test.AddQuestion(Question(OneChoice, options));
    }
    test.Options.AskCount = test.QuestionCount();
    // The formula turns the percentages into the grades that handComputed looks for in Results.
    test.Options.Formula = ReadyPercentFormula;
    for (const QByteArray& letters : attempts) {
        PlpRec entry;
        // Chosen options are numbered from 1, so 'a' becomes 1 and 'c' becomes 3, which leaves 0
        // free for nothing chosen.
        for (int q = 0; q < letters.size(); ++q)
            entry.Answers.push_back(ChoiceAnswer(
                std::uint16_t(q), letters[q] == '-' ? 0 : std::uint8_t(letters[q] - 'a' + 1)));
        test.AddProtocolEntry(entry);
    }
    return test;
}

// One entry per attempt, of the chosen option (counted from 1) per question asked.
void AddChoices(CTest& test,
                const std::vector<std::vector<std::pair<std::uint16_t, std::uint8_t>>>& attempts) {
    // The question numbers are given outright, unlike in LettersTest, so an attempt can skip
    // questions, take them in any order or hold the same one twice. Nothing here compares the
    // number of answers with AskCount; the caller keeps the two in step.
    for (const auto& answers : attempts) {
        PlpRec entry;
        for (const auto& [question, chosen] : answers)
            entry.Answers.push_back(ChoiceAnswer(question, chosen));
        test.AddProtocolEntry(entry);
    }
}

// Gives the braces a type that QCOMPARE can compare with OptionCounts, and the call's parentheses
// keep the commas from splitting the macro's arguments.
std::vector<std::uint32_t> Counts(std::initializer_list<std::uint32_t> counts) {
    return counts;
}

// Every figure that is present is a number.
bool AllFinite(const TestStatistics& figures) {
    // Absence passes; only a figure that is there and is NaN or infinite fails, as a division by a
    // zero variance would leave it.
    const auto finite = [](const std::optional<double>& value) {
        return !value || std::isfinite(*value);
    };
    // The mean and the median are plain numbers whenever there is a spread at all, while the other
    // three can be absent on their own.
    const auto spreadFinite = [&](const std::optional<Spread>& spread) {
        return !spread || (std::isfinite(spread->Mean) && std::isfinite(spread->Median) &&
                           finite(spread->StandardDeviation) && finite(spread->Skewness) &&
                           finite(spread->Kurtosis));
    };
    bool all = finite(figures.Alpha) && finite(figures.Kr20) && finite(figures.ErrorRatio) &&
               finite(figures.StandardError) && spreadFinite(figures.Points) &&
               spreadFinite(figures.Percent) && spreadFinite(figures.MaxPoints);
    for (const QuestionStatistics& question : figures.Questions)
        all = all && finite(question.MeanPoints) && finite(question.StandardDeviation) &&
              finite(question.Facility) && finite(question.Discrimination) &&
              finite(question.RandomGuess) && finite(question.IntendedWeight) &&
              finite(question.EffectiveWeight) && finite(question.DiscriminativeEfficiency);
    return all;
}

} // namespace

// Checks ComputeStatistics on protocols small enough to work out on paper, built by the helpers
// above. Qt Test runs each private slot as a test; a slot whose name ends in _data fills a table,
// and the slot of the same name without that ending runs once for each of its rows, reading them
// with QFETCH. Each run builds its own test and protocol, so the slots share no state and their
// order does not matter.
class StatisticsTest : public QObject {
    Q_OBJECT

private slots:
    // Five attempts at three right-or-wrong questions, worked out by hand: totals 3, 2, 1, 0, 2.
    void handComputed() {
        // Only 'a' scores: "aab" earns 2, "acb" earns 1 and "b-b" earns 0, with the second
        // question left open. moodleFigures uses the same protocol, so a change here has to be
        // made there as well.
        const TestStatistics figures =
            ComputeStatistics(LettersTest({3, 3, 2}, {"aaa", "aab", "acb", "b-b", "aba"}));
        QCOMPARE(figures.Attempts, 5u);

        // The sum 8 over 5 attempts. Sorted, the totals are 0, 1, 2, 2, 3, with 2 in the middle.
        QCOMPARE_NEAR(std::optional(figures.Points->Mean), 1.6);
        QCOMPARE_NEAR(std::optional(figures.Points->Median), 2.0);
        // The squares about the mean add up to 5.2, divided by n - 1 = 4. The variances behind
        // alpha below divide by n instead.
        QCOMPARE_NEAR(figures.Points->StandardDeviation, std::sqrt(1.3));
        QCOMPARE(figures.Points->Minimum, 0u);
        QCOMPARE(figures.Points->Maximum, 3u);
        // Percentages are whole numbers with the fraction dropped, so 2 of 3 is 66 and not 67; the
        // mean is taken over these whole numbers and comes to 53.
        QCOMPARE_NEAR(std::optional(figures.Percent->Mean), (100 + 66 + 33 + 0 + 66) / 5.0);
        QCOMPARE(figures.MaxPoints->Minimum, 3u);
        QCOMPARE(figures.MaxPoints->Maximum, 3u);

        // Item variances 0.16 + 0.24 + 0.24 against a total variance of 1.04.
        QCOMPARE(figures.ReliabilityQuestions, 3u);
        // Three questions give 3/2 × (1 - 0.64 / 1.04) = 0.6 / 1.04 = 15/26.
        QCOMPARE_NEAR(figures.Alpha, 15.0 / 26);
        // Equal to alpha here, because the variance of a question worth 0 or 1 is p × (1 - p), the
        // very term KR-20 adds up: 0.8 × 0.2 = 0.16 for the first question.
        QCOMPARE_NEAR(figures.Kr20, 15.0 / 26);

        const QuestionStatistics& first = figures.Questions[0];
        QCOMPARE(first.Attempts, 5u);
        QCOMPARE(first.MaxPoints, 1u);
        QCOMPARE_NEAR(first.Facility, 0.8);
        // The variance 0.16 over n, times 5/4 for n - 1, is 0.2.
        QCOMPARE_NEAR(first.StandardDeviation, std::sqrt(0.2));
        // Points 1 1 1 0 1 against the rest 2 1 0 0 1.
        QCOMPARE_NEAR(first.Discrimination, std::sqrt(2.0 / 7));
        // The options stand in their own order, and one that nobody chose keeps its place with a
        // 0.
        QCOMPARE(first.OptionCounts, Counts({4, 1, 0}));
        QCOMPARE(first.Unanswered, 0u);
        // The untouched third option is the whole reason for a flag; a facility of 0.8 and a
        // discrimination of about 0.53 raise none.
        QCOMPARE(first.Flags, unsigned(UnchosenOption));

        const QuestionStatistics& second = figures.Questions[1];
        QCOMPARE_NEAR(second.Facility, 0.4);
        // Points 1 1 0 0 0 against the rest 2 1 1 0 2.
        QCOMPARE_NEAR(second.Discrimination, std::sqrt(3.0 / 28));
        // The choices were a, a, c, none, b. The option counts and the unanswered one together
        // make up the five attempts.
        QCOMPARE(second.OptionCounts, Counts({2, 1, 1}));
        QCOMPARE(second.Unanswered, 1u);
        QCOMPARE(second.Flags, 0u);

        // The points 1 0 0 0 1 against the rest 2 2 1 0 1 have the same sums of squares and
        // products as the second question, hence the same correlation.
        QCOMPARE_NEAR(figures.Questions[2].Discrimination, std::sqrt(3.0 / 28));
        QCOMPARE(figures.Questions[2].OptionCounts, Counts({2, 3}));

        // Percentages 100, 66, 33, 0, 66 under the ready percentage formula.
        QCOMPARE(figures.Results.size(), std::size_t(3));
        // Results are grouped by grade with the best first: 100 gives a 5, both 66s a 3, and 33
        // and 0 share the 2.
        QCOMPARE(Joined(figures.Results[0].Lines), QByteArray("5"));
        QCOMPARE(figures.Results[0].Attempts, 1u);
        QCOMPARE(Joined(figures.Results[1].Lines), QByteArray("3"));
        QCOMPARE(figures.Results[1].Attempts, 2u);
        QCOMPARE(Joined(figures.Results[2].Lines), QByteArray("2"));
        QCOMPARE(figures.Results[2].Attempts, 2u);
        // AttemptResults follows the protocol's order, and Result is an index into Results. The
        // fourth attempt, "b-b", points to index 2, the grade 2.
        QCOMPARE(figures.AttemptResults[3].Result, std::size_t(2));
        QCOMPARE(figures.AttemptResults[3].Percent, 0u);
        QCOMPARE(figures.AttemptResults[1].Points, std::uint16_t(2));
        QCOMPARE(figures.AttemptResults[1].Percent, 66u);

        // Each total from 0 to 3 occurs, so there are four entries in rising order, and the index
        // equals the value here. Two attempts earned 2.
        QCOMPARE(figures.PointCounts.size(), std::size_t(4));
        QCOMPARE(figures.PointCounts[2].Value, 2u);
        QCOMPARE(figures.PointCounts[2].Attempts, 2u);
    }

    // The figures a quiz report of Moodle gives, for the same five attempts worked out by hand.
    // Totals 3, 2, 1, 0, 2: squares about the mean 5.2, cubes -1.44, fourth powers 10.576.
    void moodleFigures_data() {
        // The name picks an entry of the map that moodleFigures builds, so a new figure needs a
        // row here and an entry there.
        QTest::addColumn<QString>("figure");
        QTest::addColumn<double>("expected"); // NaN: absent

        const double sd = std::sqrt(1.3);
        // What alpha leaves over: 1 - 15/26 = 11/26.
        const double errorRatio = std::sqrt(11.0 / 26);
        QTest::newRow("SD of the points, n - 1") << "points SD" << sd;
        // The factor n / ((n - 1)(n - 2)) is 5/12, and 5/12 × -1.44 = -0.6; the cubed deviation is
        // 1.3 to the power 1.5.
        QTest::newRow("skewness as SKEW") << "skewness" << -0.6 / std::pow(1.3, 1.5);
        // For n = 5 the factor n(n + 1) / ((n - 1)(n - 2)(n - 3)) is 30/24 = 1.25, and the term
        // taken off is 3 × 16 / (3 × 2) = 8. The fourth power of the deviation is 1.69.
        QTest::newRow("kurtosis as KURT") << "kurtosis" << 1.25 * 10.576 / 1.69 - 8;
        QTest::newRow("error ratio: sqrt(1 - alpha)") << "error ratio" << errorRatio;
        QTest::newRow("standard error") << "standard error" << errorRatio * sd;
        // One choice of three, one of them worth 1: a third; of two: a half.
        QTest::newRow("random guess, 3 options") << "guess 1" << 1.0 / 3;
        QTest::newRow("random guess, 2 options") << "guess 3" << 0.5;
        // The question's maximum of 1 against a test maximum of 3, whatever was earned.
        QTest::newRow("intended weight") << "intended 1" << 1.0 / 3;
        // Covariances with the totals 0.32, 0.36, 0.36.
        const double roots = std::sqrt(0.32) + 2 * 0.6;
        // Each question's weight is the root of its covariance with the totals over the sum of all
        // three roots, so the weights add up to 1: about 0.320, 0.340 and 0.340.
        QTest::newRow("effective weight") << "effective 1" << std::sqrt(0.32) / roots;
        QTest::newRow("effective weight, another") << "effective 2" << 0.6 / roots;
        // Points 1 1 1 0 1 against the rest 2 1 0 0 1: already the best pairing.
        QTest::newRow("discriminative efficiency, best") << "efficiency 1" << 1.0;
        // Points 1 1 0 0 0 against the rest 2 1 1 0 2: 3 of the best pairing's 8.
        QTest::newRow("discriminative efficiency") << "efficiency 2" << 0.375;
        // The variance 0.4 × 0.6 = 0.24 over n, times 5/4, is 0.3.
        QTest::newRow("a question's SD, n - 1") << "question SD 2" << std::sqrt(0.3);
        // The attempt of 0 points is the weaker third, the one of 3 the stronger.
        QTest::newRow("the thirds") << "group size" << 1.0;
        // With groups of one these counts are 0 or 1: the stronger group is the attempt "aaa" and
        // the weaker one is "b-b".
        QTest::newRow("the stronger chose the right option") << "stronger 1A" << 1.0;
        QTest::newRow("the weaker chose the second") << "weaker 1B" << 1.0;
        QTest::newRow("the weaker did not answer the second question")
            << "weaker unanswered 2" << 1.0;
    }
    void moodleFigures() {
        QFETCH(QString, figure);
        QFETCH(double, expected);
        const TestStatistics figures =
            ComputeStatistics(LettersTest({3, 3, 2}, {"aaa", "aab", "acb", "b-b", "aba"}));
        const std::vector<QuestionStatistics>& questions = figures.Questions;
        // Counts are turned into doubles so that whole numbers and optional figures fit one map
        // and one comparison. The whole map is built for each row, though a single entry is read.
        const std::map<QString, std::optional<double>> found{
            {"points SD", figures.Points->StandardDeviation},
            {"skewness", figures.Points->Skewness},
            {"kurtosis", figures.Points->Kurtosis},
            {"error ratio", figures.ErrorRatio},
            {"standard error", figures.StandardError},
            {"guess 1", questions[0].RandomGuess},
            {"guess 3", questions[2].RandomGuess},
            {"intended 1", questions[0].IntendedWeight},
            {"effective 1", questions[0].EffectiveWeight},
            {"effective 2", questions[1].EffectiveWeight},
            {"efficiency 1", questions[0].DiscriminativeEfficiency},
            {"efficiency 2", questions[1].DiscriminativeEfficiency},
            {"question SD 2", questions[1].StandardDeviation},
            {"group size", double(figures.GroupSize)},
            {"stronger 1A", double(questions[0].Stronger.OptionCounts[0])},
            {"weaker 1B", double(questions[0].Weaker.OptionCounts[1])},
            {"weaker unanswered 2", double(questions[1].Weaker.Unanswered)},
        };
        // A misspelt name in a row fails here as a test failure; at() below would throw instead.
        QVERIFY(found.count(figure));
        // NaN equals nothing, not even itself, so it has to be recognised with isnan before any
        // comparison.
        if (std::isnan(expected))
            QVERIFY(!found.at(figure));
        else
            QCOMPARE_NEAR(found.at(figure), expected);
    }

    // The best pairing of a question's points with the rests, from the values sorted and from
    // the values counted (as a class's few values are), comes out the same.
    void bestPairingSortedOrCounted() {
        // The seed is fixed and the generator's sequence is set by the standard, so each run sees
        // the same 200 pairs.
        std::mt19937 random(7);
        // xs and ys hold the values themselves; in xCounts and yCounts the index is the value and
        // the entry is how often it came. The sizes 4 and 40 match the moduli below.
        std::vector<std::uint32_t> xs, ys, xCounts(4), yCounts(40);
        PairMoments moments;
        for (int i = 0; i < 200; ++i) {
            const std::uint32_t x = random() % 4, y = random() % 40;
            // The second value is brought back under 40 after x is mixed in, or it would index
            // past yCounts.
            moments.Add(x, (y + x * 7) % 40);
            xs.push_back(x);
            ys.push_back((y + x * 7) % 40);
            ++xCounts[x];
            // Counts the mixed value just stored, not the plain y; otherwise the counts would
            // describe other pairs than the ones added to moments.
            ++yCounts[ys.back()];
        }
        // Constness of the element type tells the two overloads apart: a span of const numbers is
        // read as counts per value, a span of mutable ones as the values themselves. The spans are
        // therefore spelled out, since leaving out a const would select the other meaning.
        const PairMoments::SignedWide counted = moments.LargestCrossProducts(
            std::span<const std::uint32_t>(xCounts), std::span<const std::uint32_t>(yCounts));
        QVERIFY(counted == moments.LargestCrossProducts(std::span<std::uint32_t>(xs),
                                                        std::span<std::uint32_t>(ys)));
        // Pairing smallest with smallest and largest with largest gives the largest possible sum
        // of products, so the pairs as they came cannot exceed it.
        QVERIFY(counted >= moments.CrossProducts());
    }

    // The lines that show an attempt's own numbers do not split a result.
    void results_data() {
        // An expected "5=1; 2=3" says that one attempt got the 5 and three got the 2. In the first
        // row the percentages are 100, 50, 50 and 0: the line with the total differs between
        // attempts, yet only the grade line is counted.
        QTest::addColumn<QByteArray>("formula");
        QTest::addColumn<QByteArray>("results"); // best first: lines | lines = attempts; ...

        // Points 2, 1, 1, 0 of 2.
        QTest::newRow("a grade after the percentage")
            << QByteArray("@ \"Total \\%%\" ? % > 75\r@ \"5\"\r: @ \"2\"")
            << QByteArray("5=1; 2=3");
        // When nothing is left besides the points, they do tell the results apart; otherwise all
        // four attempts would fall into one nameless result.
        QTest::newRow("the points alone are the result")
            << QByteArray("@ \"\\$\"") << QByteArray("2=1; 1=2; 0=1");
        // The line with the answer's value is dropped in the same way, so all four attempts share
        // the "ok".
        QTest::newRow("an answer value")
            << QByteArray("@ \"first \\^0\" @ \"ok\"") << QByteArray("ok=4");
        // A caret followed by a letter stays as plain text and therefore remains part of the
        // result. Only the attempt with 2 points passes the condition.
        QTest::newRow("a caret that is no escape")
            << QByteArray("@ \"\\^x\" ? $ > 1 @ \"a\" : @ \"b\"")
            << QByteArray("\\^x | a=1; \\^x | b=3");
        // Without a formula there are no lines at all, but the attempts are still counted, under
        // one empty result.
        QTest::newRow("no formula") << QByteArray() << QByteArray("=4");
    }
    void results() {
        QFETCH(QByteArray, formula);
        QFETCH(QByteArray, results);
        CTest test = UnitOptionsTest({1, 1}, {"11", "10", "01", "00"});
        test.Options.Formula = formula.toStdString();
        QByteArrayList counted;
        // Looping over a data member of the returned temporary keeps the whole temporary alive
        // until the loop ends. Through a getter that returns a reference this would not hold.
        for (const ResultCount& result : ComputeStatistics(test).Results)
            counted.push_back(Joined(result.Lines) + "=" + QByteArray::number(result.Attempts));
        // The joined text fixes the order of the results as well as their counts.
        QCOMPARE(counted.join("; "), results);
    }

    void consistency_data() {
        // The questions column is the number that enter the consistency. Because a negative number
        // means absent, a row cannot expect an alpha that is really below 0.
        QTest::addColumn<QList<int>>("maxima");
        QTest::addColumn<Digits>("attempts");
        QTest::addColumn<int>("questions");
        QTest::addColumn<double>("alpha"); // negative: absent
        QTest::addColumn<double>("kr20");

        // The same points as in handComputed, reached with ticks instead of chosen options.
        QTest::newRow("right or wrong")
            << QList<int>{1, 1, 1} << Digits{"111", "110", "100", "000", "101"} << 3 << 15.0 / 26
            << 15.0 / 26;
        // KR-20 counts a question right or wrong whatever it is worth.
        QTest::newRow("different maxima")
            << QList<int>{1, 3} << Digits{"13", "13", "10", "00"} << 2 << 8.0 / 17 << 8.0 / 11;
        // The item variances 0.25 and 0.5 against 1.25 for the totals 3, 2, 0, 1 give 2 × (1 -
        // 0.75 / 1.25) = 0.8. Earning 1 of 2 is neither right nor wrong, so KR-20 is absent.
        QTest::newRow("partial credit")
            << QList<int>{1, 2} << Digits{"12", "11", "00", "01"} << 2 << 0.8 << -1.0;
        // Counting the worthless question would make the leading factor 3/2 instead of 2 and the
        // alpha 6/11 instead of 8/11.
        QTest::newRow("a question worth nothing is left out")
            << QList<int>{1, 1, 0} << Digits{"110", "100", "000", "110"} << 2 << 8.0 / 11
            << 8.0 / 11;
        QTest::newRow("one attempt") << QList<int>{1, 1} << Digits{"10"} << 2 << -1.0 << -1.0;
        // Both totals are 1, so their variance is 0 and the ratio of variances has no value.
        QTest::newRow("totals that never vary")
            << QList<int>{1, 1} << Digits{"10", "01"} << 2 << -1.0 << -1.0;
        // The factor k / (k - 1) would divide by 0 for a single question.
        QTest::newRow("one question") << QList<int>{2} << Digits{"2", "1"} << 1 << -1.0 << -1.0;
    }
    void consistency() {
        QFETCH(QList<int>, maxima);
        QFETCH(Digits, attempts);
        QFETCH(int, questions);
        QFETCH(double, alpha);
        QFETCH(double, kr20);
        const TestStatistics figures = ComputeStatistics(UnitOptionsTest(maxima, attempts));
        QCOMPARE(int(figures.ReliabilityQuestions), questions);
        if (alpha < 0)
            QVERIFY(!figures.Alpha);
        else
            QCOMPARE_NEAR(figures.Alpha, alpha);
        if (kr20 < 0)
            QVERIFY(!figures.Kr20);
        else
            QCOMPARE_NEAR(figures.Kr20, kr20);
    }

    void flags_data() {
        // Applies to the first question alone; the letters after the first only set how strong
        // each attempt is on the rest.
        QTest::addColumn<int>("firstOptions");
        QTest::addColumn<Digits>("attempts");
        QTest::addColumn<unsigned>("flags"); // of the first question

        // Nobody or everybody choosing the right option leaves the other unchosen.
        QTest::newRow("nobody right")
            << 2 << Digits{"bab", "bb-", "baa"} << unsigned(NobodyRight | UnchosenOption);
        QTest::newRow("everybody right")
            << 2 << Digits{"aaa", "aab", "aba"} << unsigned(EverybodyRight | UnchosenOption);
        // The first question's points 0 0 1 1 run against the rests 2 2 0 0, a correlation of -1.
        QTest::newRow("right for the weaker")
            << 2 << Digits{"baa", "baa", "abb", "abb"} << unsigned(NegativeDiscrimination);
        // Points 1 0 1 0 against the rests 1 1 0 0 give a correlation of exactly 0: low, but not
        // negative.
        QTest::newRow("no better for the stronger")
            << 2 << Digits{"aab", "bab", "abb", "bbb"} << unsigned(LowDiscrimination);
        // Points 1 1 0 0 against the rests 2 1 0 1 correlate at about 0.71, half the attempts are
        // right and both options are used, so nothing is flagged.
        QTest::newRow("a good question") << 2 << Digits{"aaa", "aab", "bbb", "bba"} << 0u;
        // The second attempt leaves the question open, which is no choice of the third option.
        QTest::newRow("an option nobody chose")
            << 3 << Digits{"aaa", "-ab", "bbb"} << unsigned(UnchosenOption);
        // One right answer in six, by the strongest: a facility below a fifth.
        QTest::newRow("too hard") << 2 << Digits{"aaa", "bab", "bba", "bbb", "bbb", "bba"}
                                  << unsigned(TooHard);
        // Ten of eleven: above nine tenths.
        QTest::newRow("too easy") << 2 << Digits{"aab", "aab", "aba", "aab", "aba", "aab",
                                                 "aba", "aab", "aba", "aab", "bbb"}
                                  << unsigned(TooEasy);
    }
    void flags() {
        QFETCH(int, firstOptions);
        QFETCH(Digits, attempts);
        QFETCH(unsigned, flags);
        // The number of questions is taken from the first attempt, so all attempts of a row need
        // the same length. Questions after the first get two options.
        QList<int> optionCounts(attempts[0].size(), 2);
        optionCounts[0] = firstOptions;
        QCOMPARE(ComputeStatistics(LettersTest(optionCounts, attempts)).Questions[0].Flags, flags);
    }

    // What typed and several-choice answers say besides their points.
    void answersGiven() {
        // Typed answers are matched without regard to case, since the option is written with a
        // capital and the answers without. One typed answer can satisfy several options at once,
        // as the last attempt does with both words.
        CTest test;
        test.AddQuestion(
            Question(SeveralChoices, {Option("a", 1, true), Option("b", 1, true), Option("c", 0)}));
        test.AddQuestion(
            Question(TypedAnswer, {Option(Cp1251("Москва"), 2, true), Option("mow", 1)}));
        test.Options.AskCount = 2;
        for (const auto& [ticked, typed] :
             {std::pair(TickedAnswer(0, {0, 1}), TypedAnswerRec(1, Cp1251("москва"))),
              std::pair(TickedAnswer(0, {0}), TypedAnswerRec(1, Cp1251("москва"))),
              std::pair(TickedAnswer(0, {}), TypedAnswerRec(1, "")),
              std::pair(TickedAnswer(0, {0, 2}), TypedAnswerRec(1, "mow")),
              std::pair(TickedAnswer(0, {1}), TypedAnswerRec(1, Cp1251("питер"))),
              std::pair(TickedAnswer(0, {0, 1}), TypedAnswerRec(1, Cp1251("москва mow")))}) {
            PlpRec entry;
            entry.Answers = {ticked, typed};
            test.AddProtocolEntry(entry);
        }
        const TestStatistics figures = ComputeStatistics(test);

        const QuestionStatistics& several = figures.Questions[0];
        // The first option is ticked in four attempts, the second in three and the third in one;
        // one attempt ticks nothing.
        QCOMPARE(several.OptionCounts, Counts({4, 3, 1}));
        QCOMPARE(several.Unanswered, 1u);
        QCOMPARE(several.MaxPoints, 2u);
        QVERIFY(several.CommonTexts.empty());

        const QuestionStatistics& typed = figures.Questions[1];
        // The text that matches neither option adds to no option count, yet it is not unanswered;
        // only the empty text is.
        QCOMPARE(typed.OptionCounts, Counts({3, 2}));
        QCOMPARE(typed.Unanswered, 1u);
        // Both options can be earned together, so the maximum is the sum 2 + 1 and not the larger
        // of them.
        QCOMPARE(typed.MaxPoints, 3u);
        // The empty answer is not listed, and the answer with both words is a text of its own
        // beside each single word.
        QCOMPARE(typed.CommonTexts.size(), std::size_t(4));
        QCOMPARE(typed.CommonTexts[0].Text, Cp1251("москва"));
        QCOMPARE(typed.CommonTexts[0].Attempts, 2u);
        // Ties in the order of the texts.
        QCOMPARE(typed.CommonTexts[1].Text, std::string("mow"));
        QCOMPARE(typed.CommonTexts[3].Text, Cp1251("питер"));
        // Partial credit on both: no KR-20.
        QVERIFY(figures.Alpha);
        QVERIFY(!figures.Kr20);
    }

    // Ticks past the eighth option, and a chosen number past the options, still tell answers
    // apart.
    void answersThatDifferLate() {
        CTest test;
        // Ten options of 1 point, so that the tick on the last one lies beyond the eighth.
        test.AddQuestion(Question(SeveralChoices, std::vector<OTBRec>(10, Option("o", 1))));
        test.AddQuestion(Question(OneChoice, {Option("a", 1), Option("b", 0)}));
        test.Options.AskCount = 2;
        for (const auto& answers : {std::pair(TickedAnswer(0, {0}), ChoiceAnswer(1, 1)),
                                    std::pair(TickedAnswer(0, {0, 9}), ChoiceAnswer(1, 3)),
                                    std::pair(TickedAnswer(0, {9}), ChoiceAnswer(1, 2)),
                                    std::pair(TickedAnswer(0, {0, 9}), ChoiceAnswer(1, 0))}) {
            PlpRec entry;
            entry.Answers = {answers.first, answers.second};
            test.AddProtocolEntry(entry);
        }
        const TestStatistics figures = ComputeStatistics(test);
        QCOMPARE(figures.Questions[0].OptionCounts, Counts({3, 0, 0, 0, 0, 0, 0, 0, 0, 3}));
        // The number 3 lies past the two options: it adds to neither count, earns nothing and is
        // counted with the unanswered ones, next to the 0.
        QCOMPARE(figures.Questions[1].OptionCounts, Counts({1, 1}));
        QCOMPARE(figures.Questions[1].Unanswered, 2u);
        QCOMPARE(figures.AttemptResults[1].Points, std::uint16_t(2));
    }

    void mostFrequentTextsAreFew() {
        CTest test;
        test.AddQuestion(Question(TypedAnswer, {Option("x", 1)}));
        test.Options.AskCount = 1;
        // Lengths run from 1 to 7 and then begin again, so "x" and "xx" come twice and the other
        // five texts once. Seven different texts have to be enough to fill CommonTextLimit.
        for (int i = 0; i < 9; ++i) {
            PlpRec entry;
            entry.Answers = {TypedAnswerRec(0, std::string(std::size_t(i % 7 + 1), 'x'))};
            test.AddProtocolEntry(entry);
        }
        const TestStatistics figures = ComputeStatistics(test);
        const std::vector<TextCount>& texts = figures.Questions[0].CommonTexts;
        QCOMPARE(texts.size(), CommonTextLimit);
        QCOMPARE(texts[0].Text, std::string("x"));
        QCOMPARE(texts[1].Text, std::string("xx"));
        QCOMPARE(texts[2].Attempts, 1u);
    }

    // Under a random subset each question is counted over the attempts that were asked it; no
    // question was asked in every attempt, so there is no internal consistency.
    void randomSubset() {
        CTest test = LettersTest({2, 2, 2}, {});
        test.Options.RandomSubset = true;
        // Replaces the 3 that LettersTest set; each attempt below holds two answers to match.
        test.Options.AskCount = 2;
        AddChoices(test, {{{0, 1}, {1, 1}}, {{2, 2}, {0, 1}}, {{1, 2}, {2, 1}}, {{0, 2}, {2, 1}}});
        const TestStatistics figures = ComputeStatistics(test);
        QCOMPARE(figures.Questions[0].Attempts, 3u);
        // Two right of the three attempts that were asked the question, not of all four.
        QCOMPARE_NEAR(figures.Questions[0].Facility, 2.0 / 3);
        QCOMPARE(figures.Questions[1].Attempts, 2u);
        QCOMPARE(figures.Questions[2].OptionCounts, Counts({2, 1}));
        QCOMPARE(figures.ReliabilityQuestions, 0u);
        // Over the two positions instead: points 1 0 0 0 and 1 1 1 1, sums 2 1 1 1, so the
        // positions' variances add up to the sums': an alpha of 0.
        QVERIFY(figures.Basis == ReliabilityBasis::Positions);
        QCOMPARE(figures.ReliabilityPositions, 2u);
        QCOMPARE_NEAR(figures.Alpha, 0.0);
        QCOMPARE_NEAR(figures.Kr20, 0.0);
        // The questions were answered by different sets of attempts, so no shares of one common
        // total are given.
        QVERIFY(!figures.Questions[0].EffectiveWeight);
    }

    // A file whose random subset is larger than the test may ask a question twice in an attempt.
    // Here each question has as many answers as there are attempts, yet neither was answered in
    // every attempt: counted as consistent, they gave an alpha and a KR-20 of 2. Over the
    // positions instead: points 0 0 1 and 1 0 1, sums 1 0 2, an alpha of 2 × (1 - 4/6).
    void questionAskedTwiceInAnAttempt() {
        CTest test = LettersTest({2, 2}, {});
        test.Options.RandomSubset = true;
        test.Options.AskCount = 2;
        AddChoices(test, {{{0, 2}, {1, 1}}, {{0, 2}, {0, 2}}, {{1, 1}, {1, 1}}});
        const TestStatistics figures = ComputeStatistics(test);
        // Counts answers, not separate attempts: one from the first attempt and two from the
        // second.
        QCOMPARE(figures.Questions[0].Attempts, 3u);
        QCOMPARE(figures.Questions[1].Attempts, 3u);
        QCOMPARE(figures.ReliabilityQuestions, 0u);
        QVERIFY(figures.Basis == ReliabilityBasis::Positions);
        QCOMPARE_NEAR(figures.Alpha, 2.0 / 3);
        QCOMPARE_NEAR(figures.Kr20, 2.0 / 3);
    }

    void edgeCases_data() {
        // The three bool columns say whether a figure is present, not what it is.
        QTest::addColumn<QList<int>>("maxima");
        QTest::addColumn<Digits>("attempts");
        QTest::addColumn<bool>("spread");
        QTest::addColumn<bool>("facility");
        QTest::addColumn<bool>("discrimination");
        QTest::addColumn<unsigned>("flags");

        QTest::newRow("no attempts")
            << QList<int>{1, 1} << Digits{} << false << false << false << 0u;
        // One attempt is enough for a mean and a facility, but a correlation needs values that
        // vary. Its first question has one option, ticked, so no option is left unchosen.
        QTest::newRow("one attempt") << QList<int>{1, 1} << Digits{"10"} << true << true << false
                                     << unsigned(EverybodyRight);
        // Each question earns 1 of 2, so there is a facility of 0.5, while the second option stays
        // untouched. Equal points leave no correlation.
        QTest::newRow("the same answers twice") << QList<int>{2, 2} << Digits{"11", "11"} << true
                                                << true << false << unsigned(UnchosenOption);
        // These questions have no options at all: mean points of 0 exist, but 0 of 0 is no
        // facility.
        QTest::newRow("nothing to earn")
            << QList<int>{0, 0} << Digits{"00", "00"} << true << false << false << 0u;
    }
    void edgeCases() {
        QFETCH(QList<int>, maxima);
        QFETCH(Digits, attempts);
        QFETCH(bool, spread);
        QFETCH(bool, facility);
        QFETCH(bool, discrimination);
        QFETCH(unsigned, flags);
        const TestStatistics figures = ComputeStatistics(UnitOptionsTest(maxima, attempts));
        QVERIFY(AllFinite(figures));
        QCOMPARE(figures.Points.has_value(), spread);
        QCOMPARE(figures.Questions[0].MeanPoints.has_value(), spread);
        QCOMPARE(figures.Questions[0].Facility.has_value(), facility);
        QCOMPARE(figures.Questions[0].Discrimination.has_value(), discrimination);
        QCOMPARE(figures.Questions[0].Flags, flags);
        // Holds for every row: there are fewer than two attempts, or the totals are all the same.
        QVERIFY(!figures.Alpha);
        if (spread) {
            // A spreadsheet gives no deviation of one value.
            QCOMPARE(figures.Points->StandardDeviation.has_value(), figures.Attempts > 1);
            // Where there are two attempts they are identical, so the deviation is exactly 0.
            // Skewness and kurtosis would divide by it and are absent.
            QVERIFY(!figures.Points->StandardDeviation || *figures.Points->StandardDeviation == 0);
            QVERIFY(!figures.Points->Skewness && !figures.Points->Kurtosis);
            // A third of one or two attempts rounds down to 0.
            QCOMPARE(figures.GroupSize, 0u);
            QCOMPARE(figures.Results.size(), std::size_t(1));
        }
        // A maximum of 0 gives a percentage of 0, as the client says.
        if (spread && maxima == QList<int>{0, 0})
            QCOMPARE(figures.Percent->Maximum, 0u);
    }
};

// Runs without an application object. The moc file is included because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_APPLESS_MAIN(StatisticsTest)
#include "tst_statistics.moc"
