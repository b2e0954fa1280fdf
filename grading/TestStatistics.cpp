// What a test's protocol says about the test and each of its questions.

#include "grading/TestStatistics.h"

#include "grading/AttemptGroups.h"
#include "grading/BestPairing.h"
#include "grading/GradeSession.h"
#include "grading/ItemConsistency.h"
#include "grading/PreparedTest.h"
#include "grading/RandomGuess.h"
#include "grading/ResultTexts.h"
#include "grading/StatisticsMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numeric>
#include <span>
#include <string_view>

namespace {

// One text typed for a question, or one set of ticks given to a several-choice question: the
// options it picks, what it scored and how often it came.
struct DistinctText {
    std::string Text;
    std::vector<std::uint16_t> Matched;
    AnswerScore Score;
    std::uint32_t Attempts = 0;
};

// The texts a typed-answer question got (or the ticks a several-choice question got, as bytes),
// in the order they first came. A class types the same few texts again and again, so each is
// matched and scored once; a text is found again by its hash in a table of open addressing, and
// copied only when it is new.
class DistinctTexts {
public:
    // The text's entry, made with make(entry) the first time the text comes; `index` is set to
    // its place in All().
    template <typename Make>
    DistinctText& Find(std::string_view text, std::uint32_t& index, Make make) {
        if (2 * (texts_.size() + 1) > slots_.size())
            Grow();
        const std::uint64_t hash = HashOf(text);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.Index == 0) {
                slot = {hash, texts_.size() + 1};
                index = std::uint32_t(texts_.size());
                DistinctText& fresh = texts_.emplace_back();
                fresh.Text = text;
                make(fresh);
                return fresh;
            }
            if (slot.Hash == hash && texts_[slot.Index - 1].Text == text) {
                index = std::uint32_t(slot.Index - 1);
                return texts_[slot.Index - 1];
            }
        }
    }

    const std::vector<DistinctText>& All() const { return texts_; }

private:
    struct Slot {
        std::uint64_t Hash = 0;
        std::size_t Index = 0; // into texts_, plus one; 0 for a free slot
    };

    // FNV-1a: typed texts are short.
    static std::uint64_t HashOf(std::string_view text) {
        std::uint64_t hash = 14695981039346656037u;
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
        return hash;
    }

    void Grow() {
        std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.Index == 0)
                continue;
            std::size_t at = slot.Hash & mask;
            while (slots_[at].Index != 0)
                at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::vector<DistinctText> texts_;
};

// The most frequent texts that are not empty.
std::vector<TextCount> MostFrequent(const DistinctTexts& texts) {
    std::vector<TextCount> counts;
    for (const DistinctText& text : texts.All())
        if (!text.Text.empty())
            counts.push_back({text.Text, text.Attempts});
    const std::size_t kept = std::min(counts.size(), CommonTextLimit);
    std::partial_sort(counts.begin(), counts.begin() + std::ptrdiff_t(kept), counts.end(),
                      [](const TextCount& a, const TextCount& b) {
                          return a.Attempts != b.Attempts ? a.Attempts > b.Attempts
                                                          : a.Text < b.Text;
                      });
    counts.resize(kept);
    return counts;
}

// What the answers to one question scored, from nothing to its maximum.
struct PointRange {
    bool earned = false;    // some answer scored more than 0
    bool fellShort = false; // some answer scored less than the maximum
    bool partial = false;   // some answer scored between the two

    void Add(std::uint32_t points, std::uint32_t maxPoints) {
        earned |= points > 0;
        fellShort |= points < maxPoints;
        partial |= points > 0 && points < maxPoints;
    }
};

unsigned FlagsOf(const TestRec& question, const QuestionStatistics& figures,
                 const PointRange& range) {
    unsigned flags = 0;
    if (figures.Attempts == 0)
        return flags;
    if (figures.MaxPoints > 0 && !range.earned)
        flags |= NobodyRight;
    if (figures.MaxPoints > 0 && !range.fellShort)
        flags |= EverybodyRight;
    if (figures.Facility && *figures.Facility < TooHardBound && range.earned)
        flags |= TooHard;
    if (figures.Facility && *figures.Facility > TooEasyBound && range.fellShort)
        flags |= TooEasy;
    if (figures.Discrimination && *figures.Discrimination < 0)
        flags |= NegativeDiscrimination;
    else if (figures.Discrimination && *figures.Discrimination < LowDiscriminationBound)
        flags |= LowDiscrimination;
    const bool choice = question.AnswerKind == OneChoice || question.AnswerKind == SeveralChoices;
    if (choice && std::find(figures.OptionCounts.begin(), figures.OptionCounts.end(), 0u) !=
                      figures.OptionCounts.end())
        flags |= UnchosenOption;
    return flags;
}

// Results with the highest mean percentage first (ties in the order they first came); the
// attempts' result indexes follow.
void OrderResults(const std::vector<ResultTexts::Lines>& distinct, TestStatistics& figures) {
    std::vector<double> percentSums(distinct.size(), 0);
    std::vector<std::uint32_t> counts(distinct.size(), 0);
    for (const AttemptResult& attempt : figures.AttemptResults) {
        percentSums[attempt.Result] += attempt.Percent;
        ++counts[attempt.Result];
    }
    std::vector<std::size_t> order(distinct.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return percentSums[a] / counts[a] > percentSums[b] / counts[b];
    });
    std::vector<std::size_t> place(distinct.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        place[order[i]] = i;
        figures.Results.push_back({distinct[order[i]], counts[order[i]]});
    }
    for (AttemptResult& attempt : figures.AttemptResults)
        attempt.Result = place[attempt.Result];
}

void SpreadAttempts(TestStatistics& figures) {
    if (figures.AttemptResults.empty())
        return;
    std::vector<std::uint32_t> points, percents, maxima;
    for (const AttemptResult& attempt : figures.AttemptResults) {
        points.push_back(attempt.Points);
        percents.push_back(attempt.Percent);
        maxima.push_back(attempt.MaxPoints);
    }
    figures.Points = SpreadOf(points);
    figures.Percent = SpreadOf(percents);
    figures.MaxPoints = SpreadOf(maxima);
    std::sort(points.begin(), points.end());
    for (const std::uint32_t value : points) {
        if (figures.PointCounts.empty() || figures.PointCounts.back().Value != value)
            figures.PointCounts.push_back({value, 0});
        ++figures.PointCounts.back().Attempts;
    }
}

// One scored answer, kept for the second pass. No answer earns more than 255 options of 127
// points, and no question index reaches the largest value, which stands for none.
struct ScoredAnswer {
    std::uint16_t Question; // NoQuestion for one the test no longer has
    std::uint16_t Points;
    // What it picks, as its question's Encoding says.
    std::uint32_t Choice;
};

// How ScoredAnswer::Choice tells what an answer picks.
enum class Encoding : std::uint8_t {
    Option,   // one choice: the chosen option's number, 0 for none
    Ticks,    // several choices of at most 32 options: a bit for each option ticked
    Distinct, // typed answers and more options: the index of its distinct text or ticks
    Nothing,  // a kind of answer that picks nothing
};
constexpr std::size_t MostMaskedOptions = 32;

Encoding EncodingOf(const TestRec& question) {
    switch (question.AnswerKind) {
    case OneChoice:
        return Encoding::Option;
    case SeveralChoices:
        return question.Answers.size() <= MostMaskedOptions ? Encoding::Ticks : Encoding::Distinct;
    case TypedAnswer:
        return Encoding::Distinct;
    default:
        return Encoding::Nothing;
    }
}
constexpr std::uint16_t NoQuestion = 0xFFFF;
constexpr std::size_t NoItem = SIZE_MAX;

CTest WithoutProtocol(const CTest& test) {
    CTest copy;
    copy.Options = test.Options;
    for (const TestRec& question : test.Questions())
        copy.AddQuestion(question);
    return copy;
}

} // namespace

class StatisticsBuilder::Gathering {
public:
    explicit Gathering(const CTest& test)
        : test_(WithoutProtocol(test)), prepared_(test_), results_(prepared_) {
        const auto& questions = test_.Questions();
        typed_.resize(questions.size());
        encodings_.reserve(questions.size());
        for (const TestRec& question : questions)
            encodings_.push_back(EncodingOf(question));
        ranges_.resize(questions.size());
        moments_.resize(questions.size());
        answeredIn_.resize(questions.size());
        figures_.Questions.resize(questions.size());
        for (std::size_t q = 0; q < questions.size(); ++q) {
            QuestionStatistics& question = figures_.Questions[q];
            question.MaxPoints = prepared_.MaxPoints(std::uint16_t(q));
            question.OptionCounts.assign(questions[q].Answers.size(), 0);
        }
    }

    // Scores every answer, keeping its points for the second pass, and grades the attempt.
    void AddAttempt(const PlpRec& entry) {
        Scores scores;
        std::uint64_t total = 0;
        const std::size_t questions = test_.Questions().size();
        entry.Answers.ForEachView(test_.Options.AskCount, [&](const AnswerView& answer) {
            const bool known = answer.Question < questions;
            if (known)
                answeredIn_[answer.Question].Add(attempts_.size());
            std::uint32_t choice = 0;
            const AnswerScore score = known ? Tally(answer, choice) : prepared_.Score(answer);
            scores.Add(score);
            total += score.Points;
            answers_.push_back(
                {known ? answer.Question : NoQuestion, std::uint16_t(score.Points), choice});
        });
        attempts_.push_back({answers_.size(), total});
        figures_.AttemptResults.push_back({entry.User, scores.Points, scores.MaxPoints,
                                           Percentage(scores), results_.Of(entry, scores)});
    }

    TestStatistics Finish() {
        figures_.Attempts = std::uint32_t(attempts_.size());
        OrderResults(results_.Distinct(), figures_);
        SpreadAttempts(figures_);
        AnalyseAnswers();
        FinishQuestions();
        if (figures_.Alpha && figures_.Points->StandardDeviation) {
            figures_.ErrorRatio = std::sqrt(1 - *figures_.Alpha);
            figures_.StandardError = *figures_.ErrorRatio * *figures_.Points->StandardDeviation;
        }
        return std::move(figures_);
    }

private:
    struct Attempt {
        std::size_t AnswersEnd; // into answers_
        std::uint64_t Total;    // its points, without wrapping
    };

    std::uint8_t Mode() const { return test_.Options.ScoringMode; }

    // The attempts that answered a question. A file whose random subset is larger than the test
    // may ask a question twice in an attempt.
    struct AnsweringAttempts {
        void Add(std::size_t attempt) {
            if (Attempts > 0 && last_ == attempt)
                return;
            last_ = attempt;
            ++Attempts;
        }
        std::uint32_t Attempts = 0;

    private:
        std::size_t last_ = 0;
    };

    // Counts the answer among its question's: the options it picks, and whether it picks (or
    // types) nothing; `choice` says what it picks, for the second pass. A typed text, and the
    // ticks of a question of many options, is matched and scored only when it is new.
    AnswerScore Tally(const AnswerView& answer, std::uint32_t& choice) {
        const std::uint16_t q = answer.Question;
        QuestionStatistics& question = figures_.Questions[q];
        ++question.Attempts;
        AnswerScore score;
        if (encodings_[q] == Encoding::Distinct) {
            const DistinctText& given = Distinct(answer, choice);
            for (const std::uint16_t j : given.Matched)
                ++question.OptionCounts[j];
            question.Unanswered += PicksNothing(q, given);
            score = given.Score;
        } else {
            score = prepared_.Score(answer);
            const bool ticks = encodings_[q] == Encoding::Ticks;
            prepared_.ForEachPicked(answer, [&](std::size_t j) {
                ++question.OptionCounts[j];
                choice = ticks ? choice | 1u << j : std::uint32_t(j + 1);
            });
            question.Unanswered += choice == 0 && encodings_[q] != Encoding::Nothing;
        }
        ranges_[q].Add(score.Points, question.MaxPoints);
        return score;
    }

    // A typed text, or a several-choice answer's ticks as bytes.
    DistinctText& Distinct(const AnswerView& answer, std::uint32_t& index) {
        const std::uint16_t q = answer.Question;
        const bool typed = test_.Questions()[q].AnswerKind == TypedAnswer;
        const std::string_view key = typed ? TypedText(answer.Data) : TickBytes(q, answer.Data);
        DistinctText& given = typed_[q].Find(key, index, [&](DistinctText& fresh) {
            prepared_.ForEachPicked(
                answer, [&](std::size_t j) { fresh.Matched.push_back(std::uint16_t(j)); });
            fresh.Score = prepared_.Score(answer);
        });
        ++given.Attempts;
        return given;
    }

    bool PicksNothing(std::size_t q, const DistinctText& given) const {
        return test_.Questions()[q].AnswerKind == TypedAnswer ? given.Text.empty()
                                                              : given.Matched.empty();
    }

    // Counts an answer of a part of the class, as its choice tells.
    void AddToGroup(GroupChoices& group, std::size_t q, std::uint32_t choice) const {
        ++group.Answers;
        switch (encodings_[q]) {
        case Encoding::Option:
            if (choice > 0)
                ++group.OptionCounts[choice - 1];
            else
                ++group.Unanswered;
            break;
        case Encoding::Ticks:
            group.Unanswered += choice == 0;
            for (std::uint32_t bits = choice; bits != 0; bits &= bits - 1)
                ++group.OptionCounts[std::size_t(std::countr_zero(bits))];
            break;
        case Encoding::Distinct: {
            const DistinctText& given = typed_[q].All()[choice];
            for (const std::uint16_t j : given.Matched)
                ++group.OptionCounts[j];
            group.Unanswered += PicksNothing(q, given);
            break;
        }
        case Encoding::Nothing:
            break;
        }
    }

    // The bytes of a several-choice answer that hold the ticks of the question's options.
    std::string_view TickBytes(std::uint16_t question, AnswerBytes data) const {
        const std::size_t options =
            std::min(test_.Questions()[question].Answers.size(), MaxTickableOptions);
        const std::size_t length = std::min(data.size(), TickedLength(options));
        return {reinterpret_cast<const char*>(data.data()), length};
    }

    // The second pass: each answer's points against the rest of its attempt's, the internal
    // consistency, and how the stronger and the weaker part of the class answered.
    void AnalyseAnswers() {
        const std::size_t questions = test_.Questions().size();
        std::vector<std::size_t> item(questions, NoItem);
        std::size_t consistent = 0;
        for (std::size_t q = 0; q < questions; ++q) {
            const QuestionStatistics& question = figures_.Questions[q];
            // As many answers as attempts, and an answer in each: one in each.
            if (question.MaxPoints > 0 && question.Attempts == figures_.Attempts &&
                answeredIn_[q].Attempts == figures_.Attempts)
                item[q] = consistent++;
        }
        PairMoments sums; // per attempt: points and answers right, over the consistent questions
        ItemConsistency byPosition(consistent < 2 && test_.Options.RandomSubset ? Positions() : 0);
        const std::vector<AttemptGroup> groups = GroupsOf(Totals());
        for (std::size_t q = 0; q < questions; ++q) {
            QuestionStatistics& question = figures_.Questions[q];
            question.Stronger.OptionCounts.assign(question.OptionCounts.size(), 0);
            question.Weaker.OptionCounts.assign(question.OptionCounts.size(), 0);
        }
        BestPairings pairings = Pairings();

        std::size_t at = 0;
        for (std::size_t a = 0; a < attempts_.size(); ++a) {
            const Attempt& attempt = attempts_[a];
            std::uint64_t points = 0, right = 0;
            for (std::size_t position = 0; at < attempt.AnswersEnd; ++at, ++position) {
                const ScoredAnswer& answer = answers_[at];
                const bool known = answer.Question != NoQuestion;
                if (position < byPosition.Items())
                    byPosition.Add(position, answer.Points,
                                   known ? figures_.Questions[answer.Question].MaxPoints
                                         : MissingQuestionScore(Mode()).MaxPoints);
                if (!known)
                    continue;
                const std::size_t q = answer.Question;
                const std::uint64_t rest = attempt.Total - answer.Points;
                moments_[q].Add(answer.Points, rest);
                if (item[q] != NoItem) {
                    points += answer.Points;
                    right += answer.Points == figures_.Questions[q].MaxPoints;
                }
                pairings.Add(q, answer.Points, rest);
                if (groups[a] != AttemptGroup::Middle) {
                    QuestionStatistics& question = figures_.Questions[q];
                    AddToGroup(groups[a] == AttemptGroup::Stronger ? question.Stronger
                                                                   : question.Weaker,
                               q, answer.Choice);
                }
            }
            sums.Add(points, right);
            if (byPosition.Items() > 0)
                byPosition.EndAttempt();
        }

        figures_.ReliabilityQuestions = std::uint32_t(consistent);
        if (byPosition.Items() > 0) {
            figures_.Basis = ReliabilityBasis::Positions;
            figures_.ReliabilityPositions = std::uint32_t(byPosition.Items());
            figures_.Alpha = byPosition.Alpha();
            figures_.Kr20 = byPosition.Kr20();
        } else {
            ConsistencyOfQuestions(item, sums);
        }
        figures_.GroupSize =
            std::uint32_t(std::count(groups.begin(), groups.end(), AttemptGroup::Stronger));
        for (std::size_t q = 0; q < questions; ++q) {
            QuestionStatistics& question = figures_.Questions[q];
            const PairMoments::SignedWide largest = pairings.Largest(q, moments_[q]);
            if (largest > 0)
                question.DiscriminativeEfficiency =
                    double(moments_[q].CrossProducts()) / double(largest);
        }
        WeighEffectively(item);
    }

    BestPairings Pairings() const {
        std::vector<std::uint32_t> answers, maxima;
        for (const QuestionStatistics& question : figures_.Questions) {
            answers.push_back(question.Attempts);
            maxima.push_back(question.MaxPoints);
        }
        std::uint64_t largest = 0;
        for (const Attempt& attempt : attempts_)
            largest = std::max(largest, attempt.Total);
        return BestPairings(answers, maxima, largest);
    }

    // The fewest answers an attempt gave: the positions every attempt has.
    std::size_t Positions() const {
        std::size_t fewest = attempts_.empty() ? 0 : SIZE_MAX, start = 0;
        for (const Attempt& attempt : attempts_) {
            fewest = std::min(fewest, attempt.AnswersEnd - start);
            start = attempt.AnswersEnd;
        }
        return fewest;
    }

    std::vector<std::uint64_t> Totals() const {
        std::vector<std::uint64_t> totals;
        totals.reserve(attempts_.size());
        for (const Attempt& attempt : attempts_)
            totals.push_back(attempt.Total);
        return totals;
    }

    // Alpha and KR-20 over the consistent questions, from their moments: each was answered once
    // in every attempt, so its moments are those of its item.
    void ConsistencyOfQuestions(const std::vector<std::size_t>& item, const PairMoments& sums) {
        double variances = 0, rightWrongVariances = 0;
        bool dichotomous = true;
        for (std::size_t q = 0; q < item.size(); ++q) {
            if (item[q] == NoItem)
                continue;
            variances += moments_[q].VarianceX();
            const double right = moments_[q].MeanX() / figures_.Questions[q].MaxPoints;
            rightWrongVariances += right * (1 - right);
            dichotomous &= !ranges_[q].partial;
        }
        const std::size_t k = figures_.ReliabilityQuestions;
        figures_.Alpha = Consistency(k, variances, sums.VarianceX());
        if (dichotomous)
            figures_.Kr20 = Consistency(k, rightWrongVariances, sums.VarianceY());
    }

    // Over the questions every attempt answered, when there are two or more: the covariance of
    // a question's points with the attempt's is that with the rest of the attempt plus the
    // question's own variance.
    void WeighEffectively(const std::vector<std::size_t>& item) {
        if (figures_.ReliabilityQuestions < 2)
            return;
        std::vector<double> roots(item.size(), -1);
        double sum = 0;
        for (std::size_t q = 0; q < item.size(); ++q) {
            const double covariance = moments_[q].Covariance() + moments_[q].VarianceX();
            if (item[q] == NoItem || covariance < 0)
                continue;
            roots[q] = std::sqrt(covariance);
            sum += roots[q];
        }
        for (std::size_t q = 0; q < item.size() && sum > 0; ++q)
            if (roots[q] >= 0)
                figures_.Questions[q].EffectiveWeight = roots[q] / sum;
    }

    void FinishQuestions() {
        const double meanMaximum = figures_.MaxPoints ? figures_.MaxPoints->Mean : 0;
        for (std::size_t q = 0; q < test_.Questions().size(); ++q) {
            QuestionStatistics& question = figures_.Questions[q];
            const TestRec& asked = test_.Questions()[q];
            if (question.Attempts > 0) {
                question.MeanPoints = moments_[q].MeanX();
                question.StandardDeviation = moments_[q].SampleDeviationX();
                if (question.MaxPoints > 0)
                    question.Facility = *question.MeanPoints / question.MaxPoints;
                question.Discrimination = moments_[q].Correlation();
            }
            question.RandomGuess = RandomGuessScore(Mode(), asked, question.MaxPoints);
            if (meanMaximum > 0)
                question.IntendedWeight = question.MaxPoints / meanMaximum;
            if (asked.AnswerKind == TypedAnswer)
                question.CommonTexts = MostFrequent(typed_[q]);
            question.Flags = FlagsOf(asked, question, ranges_[q]);
        }
    }

    CTest test_; // options and questions
    PreparedTest prepared_;
    ResultTexts results_;
    TestStatistics figures_;
    // Per question: its distinct typed texts, or distinct ticks of many options.
    std::vector<DistinctTexts> typed_;
    std::vector<Encoding> encodings_;
    std::vector<PointRange> ranges_; // per question
    std::vector<PairMoments> moments_;
    std::vector<AnsweringAttempts> answeredIn_; // per question
    // Every scored answer, in protocol order; millions of them, so they grow by blocks and are
    // never moved.
    std::deque<ScoredAnswer> answers_;
    std::vector<Attempt> attempts_;
};

StatisticsBuilder::StatisticsBuilder(const CTest& test)
    : gathering_(std::make_unique<Gathering>(test)) {}

StatisticsBuilder::~StatisticsBuilder() = default;

void StatisticsBuilder::AddAttempt(const PlpRec& entry) {
    gathering_->AddAttempt(entry);
}

TestStatistics StatisticsBuilder::Finish() {
    return gathering_->Finish();
}

TestStatistics ComputeStatistics(const CTest& test) {
    StatisticsBuilder builder(test);
    for (const PlpRec& entry : test.Protocol())
        builder.AddAttempt(entry);
    return builder.Finish();
}
