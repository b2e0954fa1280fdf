// The statistics of a larger seeded protocol against a reference worked out here the plain way:
// points read straight from the answer bytes, two-pass variances and correlations, and
// Cronbach's alpha from the whole covariance matrix of the questions.

#include "AnswerLayout.h"
#include "GradingFixtures.h"
#include "TestStatistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include <QTest>

namespace {

const std::vector<std::string> Words{"red", "green", "blue", "black", "white", "grey"};

// Every scoring figure below assumes the first scoring rule: each option adds its points.
CTest SeededTest(std::mt19937& random, bool subset) {
    CTest test;
    for (int q = 0; q < 12; ++q) {
        TestRec question;
        question.AnswerKind = std::uint8_t(q % 3);
        const int count = 3 + q % 3;
        for (int j = 0; j < count; ++j) {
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
    test.Options.AskCount = subset ? 7 : 12;
    return test;
}

// Answers that lean towards the points the stronger an attempt is.
AnswerRec SeededAnswer(std::mt19937& random, const CTest& test, std::uint16_t q, double ability) {
    const TestRec& question = test.Questions()[q];
    std::uniform_real_distribution<double> chance(0, 1);
    const std::size_t count = question.Answers.size();
    switch (question.AnswerKind) {
    case OneChoice:
        if (chance(random) < 0.1)
            return ChoiceAnswer(q, 0);
        return ChoiceAnswer(q, std::uint8_t(chance(random) < ability ? 1 : 1 + random() % count));
    case SeveralChoices: {
        AnswerRec answer = TickedAnswer(q, {});
        for (std::size_t j = 0; j < count; ++j) {
            const bool scores = question.Answers[j].Points > 0;
            if (chance(random) < (scores ? ability : 1 - ability) * 0.8)
                SetTicked(answer.Data, j);
        }
        return answer;
    }
    default: {
        const std::string word =
            chance(random) < ability ? question.Answers[0].Text : Words[random() % Words.size()];
        return TypedAnswerRec(q, chance(random) < 0.1 ? "" : "the " + word);
    }
    }
}

void AddSeededProtocol(std::mt19937& random, CTest& test, int attempts) {
    std::vector<std::uint16_t> order(test.QuestionCount());
    std::iota(order.begin(), order.end(), 0);
    for (int e = 0; e < attempts; ++e) {
        const double ability = std::uniform_real_distribution<double>(0, 1)(random);
        std::shuffle(order.begin(), order.end(), random);
        PlpRec entry;
        for (std::size_t i = 0; i < test.Options.AskCount; ++i)
            entry.Answers.push_back(SeededAnswer(random, test, order[i], ability));
        test.AddProtocolEntry(entry);
    }
}

bool Matches(const AnswerRec& answer, const std::string& text) {
    return !text.empty() && TypedText(answer.Data).find(text) != std::string_view::npos;
}

// Which options the answer picks, straight from its bytes.
std::vector<bool> PickedOptions(const TestRec& question, const AnswerRec& answer) {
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

double Covariance(const std::vector<double>& a, const std::vector<double>& b) {
    const double meanA = Mean(a), meanB = Mean(b);
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - meanA) * (b[i] - meanB);
    return sum / double(a.size());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Reference {
    std::vector<double> totals;                     // per attempt
    std::vector<std::vector<double>> points;        // per question, per answer to it
    std::vector<std::vector<double>> rest;          // the rest of that answer's attempt
    std::vector<std::vector<std::uint32_t>> chosen; // per question and option
};

Reference Recompute(const CTest& test) {
    const std::size_t questions = test.QuestionCount();
    Reference reference{{},
                        std::vector<std::vector<double>>(questions),
                        std::vector<std::vector<double>>(questions),
                        std::vector<std::vector<std::uint32_t>>(questions)};
    for (std::size_t q = 0; q < questions; ++q)
        reference.chosen[q].resize(test.Questions()[q].Answers.size());
    for (const PlpRec& entry : test.Protocol()) {
        std::vector<double> earned;
        for (const AnswerRec& answer : entry.Answers) {
            const TestRec& question = test.Questions()[answer.Question];
            const std::vector<bool> picked = PickedOptions(question, answer);
            double sum = 0;
            for (std::size_t j = 0; j < picked.size(); ++j) {
                sum += picked[j] ? question.Answers[j].Points : 0;
                reference.chosen[answer.Question][j] += picked[j];
            }
            earned.push_back(sum);
        }
        const double total = std::accumulate(earned.begin(), earned.end(), 0.0);
        reference.totals.push_back(total);
        for (std::size_t i = 0; i < earned.size(); ++i) {
            reference.points[entry.Answers[i].Question].push_back(earned[i]);
            reference.rest[entry.Answers[i].Question].push_back(total - earned[i]);
        }
    }
    return reference;
}

bool Close(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

} // namespace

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
        std::mt19937 random(20240611);
        CTest test = SeededTest(random, subset);
        AddSeededProtocol(random, test, 400);
        const TestStatistics figures = ComputeStatistics(test);
        const Reference reference = Recompute(test);

        QCOMPARE(figures.Attempts, 400u);
        QVERIFY(Close(figures.Points->Mean, Mean(reference.totals)));
        QVERIFY(Close(figures.Points->Median, Median(reference.totals)));
        QVERIFY(Close(figures.Points->StandardDeviation,
                      std::sqrt(Covariance(reference.totals, reference.totals))));

        for (std::size_t q = 0; q < test.QuestionCount(); ++q) {
            const QuestionStatistics& question = figures.Questions[q];
            const std::vector<double>& points = reference.points[q];
            const double max = MaxOf(test.Questions()[q]);
            QCOMPARE(question.Attempts, std::uint32_t(points.size()));
            QCOMPARE(question.MaxPoints, std::uint32_t(max));
            QVERIFY(question.Facility && question.StandardDeviation && question.Discrimination);
            QVERIFY(Close(*question.Facility, Mean(points) / max));
            QVERIFY(Close(*question.StandardDeviation, std::sqrt(Covariance(points, points))));
            const double correlation = Covariance(points, reference.rest[q]) /
                                       std::sqrt(Covariance(points, points) *
                                                 Covariance(reference.rest[q], reference.rest[q]));
            QVERIFY2(Close(*question.Discrimination, correlation), qPrintable(QString::number(q)));
            QCOMPARE(question.OptionCounts, reference.chosen[q]);
        }

        if (subset) {
            QVERIFY(!figures.Alpha);
            return;
        }
        QVERIFY(figures.Alpha);
        const std::size_t k = test.QuestionCount();
        double diagonal = 0, whole = 0;
        for (std::size_t i = 0; i < k; ++i)
            for (std::size_t j = 0; j < k; ++j) {
                const double covariance = Covariance(reference.points[i], reference.points[j]);
                whole += covariance;
                diagonal += i == j ? covariance : 0;
            }
        QVERIFY(Close(*figures.Alpha, double(k) / double(k - 1) * (1 - diagonal / whole)));
        // Several-choice answers earn part of their maximum.
        QVERIFY(!figures.Kr20);
    }
};

QTEST_APPLESS_MAIN(StatisticsReferenceTest)
#include "tst_statisticsreference.moc"
