#pragma once

#include "common/TestModel.h"
#include "grading/StatisticsMath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a test's protocol says about the test and about each of its questions. Every entry is
// graded anew with the client's scoring rule and formula, as the protocol window's
// "Посмотреть оценку" does; the points stored with the entries are not used. A figure the
// protocol cannot give (no attempts, scores that never vary, a maximum of 0) is absent, never a
// made-up number. docs/statistics.md defines every figure.

// One attempt, graded: what its result window shows.
struct AttemptResult {
    std::string User;         // Windows-1251, as typed in the client
    std::uint16_t Points = 0; // wraps past 65535, as the client's
    std::uint32_t MaxPoints = 0;
    std::uint32_t Percent = 0; // truncated; 0 when the maximum is 0
    std::size_t Result = 0;    // index into TestStatistics::Results

    bool operator==(const AttemptResult&) const = default;
};

// One result of the grading formula and how many attempts got it. A result leaves out the lines
// that show the attempt's own numbers, as ResultTexts tells.
struct ResultCount {
    std::vector<std::string> Lines; // Windows-1251
    std::uint32_t Attempts = 0;

    bool operator==(const ResultCount&) const = default;
};

struct ValueCount {
    std::uint32_t Value = 0;
    std::uint32_t Attempts = 0;

    bool operator==(const ValueCount&) const = default;
};

// A typed text and how many attempts typed it.
struct TextCount {
    std::string Text; // Windows-1251, as stored (normalised by the client)
    std::uint32_t Attempts = 0;

    bool operator==(const TextCount&) const = default;
};

enum QuestionFlag : unsigned {
    NobodyRight = 1,            // every answer scored 0
    EverybodyRight = 2,         // every answer scored the maximum
    LowDiscrimination = 4,      // from 0 to below 0.2
    NegativeDiscrimination = 8, // below 0
    UnchosenOption = 16,        // a choice question has an option nobody chose
    TooHard = 32,               // facility below 0.2, yet some answer earned points
    TooEasy = 64,               // facility above 0.9, yet some answer fell short
};

// How one part of the class (its stronger or its weaker third) answered a question.
struct GroupChoices {
    std::uint32_t Answers = 0; // answers the part gave to the question
    std::vector<std::uint32_t> OptionCounts;
    std::uint32_t Unanswered = 0;

    bool operator==(const GroupChoices&) const = default;
};

// Counted over the answers given to the question, which under a random subset are fewer than
// the attempts.
struct QuestionStatistics {
    std::uint32_t Attempts = 0;
    std::uint32_t MaxPoints = 0; // what one answer to it can earn under the scoring rule
    // Present once it was answered.
    std::optional<double> MeanPoints;
    // Of its points, divided by the answers less one: present from two answers.
    std::optional<double> StandardDeviation;
    // Mean points ÷ maximum, 0..1; absent also when the maximum is 0.
    std::optional<double> Facility;
    // What answering at random earns on average, ÷ maximum.
    std::optional<double> RandomGuess;
    // Its maximum ÷ the mean maximum of the attempts.
    std::optional<double> IntendedWeight;
    // Its share of the spread of the attempts' points: the square root of its covariance with
    // them ÷ the sum of those roots over the questions; only for questions every attempt
    // answered, absent for one whose covariance is negative.
    std::optional<double> EffectiveWeight;
    // Correlation of its points with the points of the rest of the attempt.
    std::optional<double> Discrimination;
    // The covariance of its points with the rest of the attempt ÷ the greatest covariance the
    // same values could have: from -1 to 1.
    std::optional<double> DiscriminativeEfficiency;
    // Choice questions: attempts that chose each option. Typed answers: attempts whose text
    // matched each accepted answer.
    std::vector<std::uint32_t> OptionCounts;
    // Attempts that chose nothing, or typed nothing.
    std::uint32_t Unanswered = 0;
    // The same in the stronger and in the weaker third of the class.
    GroupChoices Stronger;
    GroupChoices Weaker;
    // Typed answers: the most frequent texts, most frequent first.
    std::vector<TextCount> CommonTexts;
    unsigned Flags = 0; // QuestionFlag bits

    bool operator==(const QuestionStatistics&) const = default;
};

inline constexpr std::size_t CommonTextLimit = 5;
inline constexpr double LowDiscriminationBound = 0.2;
inline constexpr double TooHardBound = 0.2;
inline constexpr double TooEasyBound = 0.9;
// Below this many attempts the figures are told to be read with care.
inline constexpr std::uint32_t FewAttempts = 20;

// What the internal consistency is computed over: the questions every attempt answered, or,
// under a random subset where there are not two such questions, the positions in the attempt
// (its first question, its second...).
enum class ReliabilityBasis { Questions, Positions };

struct TestStatistics {
    std::uint32_t Attempts = 0;
    // Present once there is an attempt: the points and percentages as the client gives them,
    // and the maximum attainable (which varies under a random subset).
    std::optional<Spread> Points;
    std::optional<Spread> Percent;
    std::optional<Spread> MaxPoints;
    std::vector<ValueCount> PointCounts; // ascending by points
    // Highest mean percentage first.
    std::vector<ResultCount> Results;
    // Internal consistency, over the scored questions that every attempt answered or the
    // positions of a random subset.
    ReliabilityBasis Basis = ReliabilityBasis::Questions;
    std::uint32_t ReliabilityQuestions = 0;
    std::uint32_t ReliabilityPositions = 0; // under the positions
    std::optional<double> Alpha;
    std::optional<double> Kr20; // when each answer scored only 0 or its maximum
    // sqrt(1 - alpha), and that times the SD of the points: how far an attempt's points may stray
    // from what the same student would earn on average.
    std::optional<double> ErrorRatio;
    std::optional<double> StandardError;
    // Attempts in the stronger third of the class, and in the weaker; 0 when there are none.
    std::uint32_t GroupSize = 0;
    std::vector<QuestionStatistics> Questions; // in test order
    std::vector<AttemptResult> AttemptResults; // in protocol order

    bool operator==(const TestStatistics&) const = default;
};

// Gathers the statistics one attempt at a time, so that a protocol too large to hold whole can
// be read from its file entry by entry. Linear in the answers (and the options of their
// questions); keeps a few bytes per answer.
class StatisticsBuilder {
public:
    // Takes a copy of the test's options and questions; its protocol is not read.
    explicit StatisticsBuilder(const CTest& test);
    ~StatisticsBuilder();
    StatisticsBuilder(const StatisticsBuilder&) = delete;
    StatisticsBuilder& operator=(const StatisticsBuilder&) = delete;

    void AddAttempt(const PlpRec& entry);
    // Once, after the last attempt.
    TestStatistics Finish();

private:
    class Gathering;
    std::unique_ptr<Gathering> gathering_;
};

// The statistics of the test's own protocol.
TestStatistics ComputeStatistics(const CTest& test);
