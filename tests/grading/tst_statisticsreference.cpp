// The statistics of a larger seeded protocol against a reference worked out here the plain way:
// points read straight from the answer bytes, two-pass variances and correlations, Cronbach's
// alpha from the whole covariance matrix of the questions (or of the positions under a random
// subset), skewness and kurtosis from standardised powers, a random guess by trying every answer,
// the best pairing by sorting, and the thirds of the class by ranking the attempts.

#include "common/AnswerLayout.h"
#include "grading/TestStatistics.h"
#include "tests/grading/GradingFixtures.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <random>

#include <QTest>

namespace {

// None of the words is contained in another, and a question takes at most five of the six in a
// row, so its typed options are all different and a single word picks at most one of them.
const std::vector<std::string> Words{"red", "green", "blue", "black", "white", "grey"};

// Every scoring figure below assumes the first scoring rule: each option adds its points.
CTest SeededTest(std::mt19937& random, bool subset) {
    // The three kinds of question take turns, four of each, with three to five options.
    CTest test;
    for (int q = 0; q < 12; ++q) {
        TestRec question;
        question.AnswerKind = std::uint8_t(q % 3);
        const int count = 3 + q % 3;
        for (int j = 0; j < count; ++j) {
            // The first option is worth 1 to 4, so no question has a maximum of 0 and every share
            // of the maximum can be formed. The others may be worth nothing.
            const std::uint8_t points = std::uint8_t(j == 0 ? 1 + random() % 4 : random() % 5);
            const std::string text = question.AnswerKind == TypedAnswer
                                         ? Words[std::size_t(j + q) % Words.size()]
                                         : "option " + std::to_string(j);
            question.Answers.push_back(Option(text, points, points > 0));
        }
        test.AddQuestion(question);
    }
    test.Options.ScoringMode = 0;
    test.Options.RandomSubset = subset;
    // Has to be less than the question count for a real subset; 12 asks them all.
    test.Options.AskCount = subset ? 7 : 12;
    return test;
}

// Answers that lean towards the points the stronger an attempt is.
AnswerRec SeededAnswer(std::mt19937& random, const CTest& test, std::uint16_t q, double ability) {
    // Every answer draws from the one generator passed in, so adding or removing a draw here
    // changes all the answers after it.
    const TestRec& question = test.Questions()[q];
    std::uniform_real_distribution<double> chance(0, 1);
    const std::size_t count = question.Answers.size();
    switch (question.AnswerKind) {
    case OneChoice:
        // One answer in ten is left blank whatever the ability, so that blank answers are covered
        // too.
        if (chance(random) < 0.1)
            return ChoiceAnswer(q, 0);
        // The random pick includes the first option again, so even an attempt of ability 0 chooses
        // it at times.
        return ChoiceAnswer(q, std::uint8_t(chance(random) < ability ? 1 : 1 + random() % count));
    case SeveralChoices: {
        AnswerRec answer = TickedAnswer(q, {});
        for (std::size_t j = 0; j < count; ++j) {
            const bool scores = question.Answers[j].Points > 0;
            // At an ability of 0.9 an option with points is ticked with a chance of 0.72 and a
            // worthless one with 0.08.
            if (chance(random) < (scores ? ability : 1 - ability) * 0.8)
                SetTicked(answer.Data, j);
        }
        return answer;
    }
    default: {
        const std::string word =
            chance(random) < ability ? question.Answers[0].Text : Words[random() % Words.size()];
        // The word is put behind another one, so that an option has to be found inside the answer
        // and not by comparing whole texts.
        return TypedAnswerRec(q, chance(random) < 0.1 ? "" : "the " + word);
    }
    }
}

// The fixed seed does not give the same protocol everywhere, since the standard leaves the results
// of shuffle and of the distributions to the library. The test therefore compares two calculations
// and holds no expected figures.
void AddSeededProtocol(std::mt19937& random, CTest& test, int attempts) {
    std::vector<std::uint16_t> order(test.QuestionCount());
    std::iota(order.begin(), order.end(), 0);
    for (int e = 0; e < attempts; ++e) {
        const double ability = std::uniform_real_distribution<double>(0, 1)(random);
        // Taking the first AskCount of a shuffled list gives each attempt its own order and no
        // question twice. AskCount must not exceed the question count, or order would be read past
        // its end.
        std::shuffle(order.begin(), order.end(), random);
        PlpRec entry;
        for (std::size_t i = 0; i < test.Options.AskCount; ++i)
            entry.Answers.push_back(SeededAnswer(random, test, order[i], ability));
        test.AddProtocolEntry(entry);
    }
}

// An empty option text would be found in every answer, so it is ruled out first. The search minds
// case, which is enough because all the words are in lower case.
bool Matches(const AnswerRec& answer, const std::string& text) {
    return !text.empty() && TypedText(answer.Data).find(text) != std::string_view::npos;
}

// Which options the answer picks, straight from its bytes.
std::vector<bool> PickedOptions(const TestRec& question, const AnswerRec& answer) {
    // A chosen number counts from 1 and is compared with j + 1; a 0 therefore picks nothing.
    std::vector<bool> picked(question.Answers.size());
    for (std::size_t j = 0; j < picked.size(); ++j) {
        if (question.AnswerKind == OneChoice)
            picked[j] = ChosenOption(answer.Data) == j + 1;
        else if (question.AnswerKind == SeveralChoices)
            picked[j] = IsTicked(answer.Data, j);
        else
            picked[j] = Matches(answer, question.Answers[j].Text);
    }
    return picked;
}

// One choice can earn only its best option, the other kinds all of them together: points 4, 2, 0
// give 4 or 6.
double MaxOf(const TestRec& question) {
    double most = 0, sum = 0;
    for (const OTBRec& option : question.Answers) {
        most = std::max<double>(most, option.Points);
        sum += option.Points;
    }
    return question.AnswerKind == OneChoice ? most : sum;
}

double Mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

// Divides by n. The values are paired by index, so both lists must have the same length; given the
// same list twice it is the variance.
double Covariance(const std::vector<double>& a, const std::vector<double>& b) {
    const double meanA = Mean(a), meanB = Mean(b);
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - meanA) * (b[i] - meanB);
    return sum / double(a.size());
}

// Rescales from n to n - 1, and so needs at least two values.
double SampleDeviation(const std::vector<double>& values) {
    const double n = double(values.size());
    return std::sqrt(Covariance(values, values) * n / (n - 1));
}

// The spreadsheet's SKEW and KURT.
std::pair<double, double> SkewAndKurt(const std::vector<double>& values) {
    // Needs at least four values that are not all equal, or a divisor becomes 0.
    const double n = double(values.size()), mean = Mean(values), sd = SampleDeviation(values);
    double cubes = 0, fourths = 0;
    for (const double value : values) {
        const double z = (value - mean) / sd;
        cubes += z * z * z;
        fourths += z * z * z * z;
    }
    return {n / ((n - 1) * (n - 2)) * cubes, n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * fourths -
                                                 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3))};
}

// k / (k - 1) * (1 - trace / sum) of the items' covariance matrix.
double AlphaOf(const std::vector<std::vector<double>>& items) {
    // The sum of the whole matrix is the variance of the totals, reached without adding up any
    // totals. Every item needs one value per attempt in the same attempt order, and there must be
    // two items or more.
    const std::size_t k = items.size();
    double diagonal = 0, whole = 0;
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = 0; j < k; ++j) {
            const double covariance = Covariance(items[i], items[j]);
            whole += covariance;
            diagonal += i == j ? covariance : 0;
        }
    return double(k) / double(k - 1) * (1 - diagonal / whole);
}

// The mean share of the maximum over every way of answering: each option, or each set of ticks.
double GuessByTrying(const TestRec& question) {
    // Points 4, 2, 0 give 6 / 3 / 4 = 0.5 as one choice. With ticks, each option is in half of the
    // 8 sets, which is always half the maximum.
    const double max = MaxOf(question);
    const std::size_t count = question.Answers.size();
    double sum = 0, ways = 0;
    if (question.AnswerKind == OneChoice) {
        for (const OTBRec& option : question.Answers)
            sum += option.Points, ++ways;
    } else if (question.AnswerKind == SeveralChoices) {
        for (unsigned ticks = 0; ticks < (1u << count); ++ticks, ++ways)
            for (std::size_t j = 0; j < count; ++j)
                sum += (ticks >> j & 1) ? question.Answers[j].Points : 0;
    } else {
        // No typed answer is guessed: one way that earns 0, so the share is 0 and not 0 / 0.
        ways = 1;
    }
    return sum / ways / max;
}

// Sorts its own copy, as the caller's list must stay in protocol order.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// In points, rest and whole the same pair of indices means the same answer, and rest plus points
// is whole; the covariances depend on this alignment. Under a random subset the lists of different
// questions differ in length, while positions always has one value per attempt.
struct Reference {
    std::vector<double> totals;                     // per attempt
    std::vector<double> maxima;                     // per attempt
    std::vector<std::vector<double>> points;        // per question, per answer to it
    std::vector<std::vector<double>> rest;          // the rest of that answer's attempt
    std::vector<std::vector<double>> whole;         // that answer's attempt's total
    std::vector<std::vector<double>> positions;     // per position, per attempt
    std::vector<std::vector<std::uint32_t>> chosen; // per question and option
    // The attempts' picks, per attempt, per answer: question and options picked.
    std::vector<std::vector<std::pair<std::uint16_t, std::vector<bool>>>> picks;
};

Reference Recompute(const CTest& test) {
    const std::size_t questions = test.QuestionCount();
    Reference reference{{},
                        {},
                        std::vector<std::vector<double>>(questions),
                        std::vector<std::vector<double>>(questions),
                        std::vector<std::vector<double>>(questions),
                        std::vector<std::vector<double>>(test.Options.AskCount),
                        std::vector<std::vector<std::uint32_t>>(questions),
                        {}};
    for (std::size_t q = 0; q < questions; ++q)
        reference.chosen[q].resize(test.Questions()[q].Answers.size());
    // Attempts are taken in protocol order, so totals, maxima and picks can share one index.
    for (const PlpRec& entry : test.Protocol()) {
        std::vector<double> earned;
        double maximum = 0;
        reference.picks.emplace_back();
        for (const AnswerRec& answer : entry.Answers) {
            const TestRec& question = test.Questions()[answer.Question];
            const std::vector<bool> picked = PickedOptions(question, answer);
            double sum = 0;
            for (std::size_t j = 0; j < picked.size(); ++j) {
                sum += picked[j] ? question.Answers[j].Points : 0;
                reference.chosen[answer.Question][j] += picked[j];
            }
            earned.push_back(sum);
            maximum += MaxOf(question);
            reference.picks.back().emplace_back(answer.Question, picked);
        }
        const double total = std::accumulate(earned.begin(), earned.end(), 0.0);
        reference.totals.push_back(total);
        reference.maxima.push_back(maximum);
        // A second pass, because the rest of an attempt is known only once all its answers have
        // been added up.
        for (std::size_t i = 0; i < earned.size(); ++i) {
            reference.points[entry.Answers[i].Question].push_back(earned[i]);
            reference.rest[entry.Answers[i].Question].push_back(total - earned[i]);
            reference.whole[entry.Answers[i].Question].push_back(total);
            reference.positions[i].push_back(earned[i]);
        }
    }
    return reference;
}

bool Close(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

// An absent figure is close to nothing, so each check also demands that the figure is there.
bool Close(const std::optional<double>& a, double b) {
    return a && Close(*a, b);
}

// The covariance of the pairs sorted each on its own ÷ their covariance as they come.
double Efficiency(std::vector<double> xs, std::vector<double> ys) {
    // Taken before the sorting, which breaks up the pairs. Points 1 1 0 0 0 against 2 1 1 0 2 give
    // 0.12 as they come and 0.32 sorted, an efficiency of 0.375.
    const double covariance = Covariance(xs, ys);
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    return covariance / Covariance(xs, ys);
}

// How often the attempts of one third picked each option of `question`: the attempts ranked by
// their totals, equal totals in protocol order.
std::vector<std::uint32_t> ThirdPicks(const Reference& reference, std::uint16_t question,
                                      bool stronger) {
    std::vector<std::size_t> ranked(reference.totals.size());
    std::iota(ranked.begin(), ranked.end(), 0);
    // Has to be stable: many attempts have equal totals, and the order among them decides who
    // falls inside a third at its edge.
    std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
        return reference.totals[a] < reference.totals[b];
    });
    // Reversing also turns equal totals round, so at the edge of the stronger third the later
    // attempts go in first, while the weaker third takes the earlier ones.
    if (stronger)
        std::reverse(ranked.begin(), ranked.end());
    std::vector<std::uint32_t> counts(reference.chosen[question].size());
    // Of 400 attempts each third has 133, which leaves 134 in the middle that belong to neither.
    for (std::size_t i = 0; i < ranked.size() / 3; ++i)
        for (const auto& [asked, picked] : reference.picks[ranked[i]])
            if (asked == question)
                for (std::size_t j = 0; j < picked.size(); ++j)
                    counts[j] += picked[j];
    return counts;
}

} // namespace

// Builds one protocol, lets ComputeStatistics and Recompute work on it separately and compares
// figure by figure. It runs once with every question asked and once with a random subset, where
// some figures change their basis or go absent.
class StatisticsReferenceTest : public QObject {
    Q_OBJECT

private slots:
    void againstReference_data() {
        QTest::addColumn<bool>("subset");
        QTest::newRow("every question asked") << false;
        QTest::newRow("random subset of 7 of 12") << true;
    }
    void againstReference() {
        QFETCH(bool, subset);
        // One generator serves both the test and its protocol, so the questions must be made
        // before the answers.
        std::mt19937 random(20240611);
        CTest test = SeededTest(random, subset);
        AddSeededProtocol(random, test, 400);
        const TestStatistics figures = ComputeStatistics(test);
        const Reference reference = Recompute(test);

        QCOMPARE(figures.Attempts, 400u);
        const std::vector<double>& totals = reference.totals;
        QVERIFY(Close(figures.Points->Mean, Mean(totals)));
        QVERIFY(Close(figures.Points->Median, Median(totals)));
        QVERIFY(Close(figures.Points->StandardDeviation, SampleDeviation(totals)));
        const auto [skewness, kurtosis] = SkewAndKurt(totals);
        QVERIFY(Close(figures.Points->Skewness, skewness));
        QVERIFY(Close(figures.Points->Kurtosis, kurtosis));
        QCOMPARE(figures.GroupSize, 400u / 3);

        // A question whose covariance with the totals is negative has no effective weight.
        double roots = 0;
        for (std::size_t q = 0; q < test.QuestionCount(); ++q)
            roots += std::sqrt(std::max(0.0, Covariance(reference.points[q], reference.whole[q])));
        for (std::size_t q = 0; q < test.QuestionCount(); ++q) {
            const QuestionStatistics& question = figures.Questions[q];
            const std::vector<double>& points = reference.points[q];
            const double max = MaxOf(test.Questions()[q]);
            const QString name = QString::number(q);
            QCOMPARE(question.Attempts, std::uint32_t(points.size()));
            QCOMPARE(question.MaxPoints, std::uint32_t(max));
            QVERIFY(Close(question.Facility, Mean(points) / max));
            QVERIFY(Close(question.StandardDeviation, SampleDeviation(points)));
            // All three covariances divide by n, which cancels out, so it does not matter here
            // that the deviations above use n - 1.
            const double correlation = Covariance(points, reference.rest[q]) /
                                       std::sqrt(Covariance(points, points) *
                                                 Covariance(reference.rest[q], reference.rest[q]));
            QVERIFY2(Close(question.Discrimination, correlation), qPrintable(name));
            QVERIFY2(
                Close(question.DiscriminativeEfficiency, Efficiency(points, reference.rest[q])),
                qPrintable(name));
            QVERIFY2(Close(question.RandomGuess, GuessByTrying(test.Questions()[q])),
                     qPrintable(name));
            QVERIFY(Close(question.IntendedWeight, max / Mean(reference.maxima)));
            const double covariance = Covariance(points, reference.whole[q]);
            // Under the subset no question has an effective weight; otherwise one is missing only
            // where the root cannot be taken.
            if (subset || covariance < 0)
                QVERIFY(!question.EffectiveWeight);
            else
                QVERIFY2(Close(question.EffectiveWeight, std::sqrt(covariance) / roots),
                         qPrintable(name));
            QCOMPARE(question.OptionCounts, reference.chosen[q]);
            QCOMPARE(question.Stronger.OptionCounts, ThirdPicks(reference, std::uint16_t(q), true));
            QCOMPARE(question.Weaker.OptionCounts, ThirdPicks(reference, std::uint16_t(q), false));
        }

        // Under the random subset, over the seven positions.
        const double alpha = AlphaOf(subset ? reference.positions : reference.points);
        QVERIFY(figures.Basis ==
                (subset ? ReliabilityBasis::Positions : ReliabilityBasis::Questions));
        QVERIFY(Close(figures.Alpha, alpha));
        QVERIFY(Close(figures.ErrorRatio, std::sqrt(1 - alpha)));
        // The error ratio times the sample deviation of the totals, the one with n - 1, even
        // though alpha itself rests on variances over n.
        QVERIFY(Close(figures.StandardError, std::sqrt(1 - alpha) * SampleDeviation(totals)));
        // Several-choice answers earn part of their maximum.
        QVERIFY(!figures.Kr20);
    }
};

QTEST_APPLESS_MAIN(StatisticsReferenceTest)
#include "tst_statisticsreference.moc"
