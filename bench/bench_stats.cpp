// Grading one attempt of 65 535 answers as the client does at the finish; the statistics of a
// full protocol: 65 535 attempts at 100 questions of every kind, from the model in memory and as
// `test-tool stats` gives them from the file.

#include "bench/BenchTests.h"
#include "bench/Summary.h"
#include "bench/Timing.h"
#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"
#include "common/TestFile.h"
#include "grading/GradeSession.h"
#include "grading/TestStatistics.h"
#include "tools/Tool.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <sstream>

namespace {

constexpr int QuestionCount = 100;
constexpr std::size_t AttemptCount = 65535;
const std::string FullPath = "/tmp/bench-full-protocol.test";

const char* const Words[] = {"москва", "париж", "лондон", "рим", "берлин"};
const char* const PercentFormula = "@ \"Результат \\%%\" ? % > 90\r@ \"5\"\r:? % > 75\r@ "
                                   "\"4\"\r:? % > 50\r@ \"3\"\r: @ \"2\"";

TestRec BenchQuestion(int q) {
    TestRec question;
    question.Text = "Question " + std::to_string(q);
    question.AnswerKind = std::uint8_t(q % 3);
    for (int j = 0; j < 5; ++j) {
        const std::string text =
            question.AnswerKind == TypedAnswer ? Cp1251(Words[j]) : "option " + std::to_string(j);
        question.Answers.push_back({text, std::uint8_t(j == 0 ? 2 : j % 2), j == 0});
    }
    return question;
}

AnswerRec BenchAnswer(std::mt19937& random, std::uint16_t q, std::uint8_t kind) {
    AnswerRec answer;
    answer.Question = q;
    if (kind == TypedAnswer) {
        SetTypedText(answer.Data, Cp1251(Words[random() % 5]));
    } else if (kind == OneChoice) {
        SetChosenOption(answer.Data, std::uint8_t(random() % 6));
    } else {
        const auto ticks = random() % 32; // any of the five options
        for (std::size_t j = 0; j < 5; ++j)
            if ((ticks >> j) & 1)
                SetTicked(answer.Data, j);
    }
    return answer;
}

// Held once: its 6.5 million answers take 1.7 GB in the model.
CTest& FullProtocol() {
    static CTest test = [] {
        CTest built;
        for (int q = 0; q < QuestionCount; ++q)
            built.AddQuestion(BenchQuestion(q));
        built.Options.AskCount = QuestionCount;
        built.Options.KeepProtocol = true;
        built.Options.Formula = Cp1251(PercentFormula);
        std::mt19937 random(65535);
        for (std::size_t e = 0; e < AttemptCount; ++e) {
            PlpRec entry;
            entry.User = "Attempt " + std::to_string(e);
            for (std::uint16_t q = 0; q < QuestionCount; ++q)
                entry.Answers.push_back(BenchAnswer(random, q, built.Questions()[q].AnswerKind));
            built.AddProtocolEntry(entry);
        }
        return built;
    }();
    return test;
}

// Every entry of the test graded in turn as the client grades an attempt: with the test prepared
// once, as a reader of many entries does, and as GradeSession(CTest) does, preparing the test
// for the one attempt.
void GradeEntries(benchmark::State& state, const std::string& name, CTest test) {
    test.Options.AskCount = test.QuestionCount();
    test.Options.Formula = Cp1251(PercentFormula);
    const PreparedTest prepared(test);
    std::vector<double> gradings, withPreparing;
    for (auto _ : state) {
        for (std::uint16_t e = 0; e < test.ProtocolCount(); ++e) {
            PlpRec entry;
            test.GetProtocolEntry(e, entry);
            CollectedLines lines;
            gradings.push_back(CpuSecondsOf([&] { GradeSession(prepared, entry, lines); }));
            withPreparing.push_back(CpuSecondsOf([&] { GradeSession(test, entry, lines); }));
            state.SetIterationTime(gradings.back());
        }
    }
    AddCpuTimeRow(name + ", test prepared", gradings, 0.002);
    AddCpuTimeRow(name + ", preparing it too", withPreparing, 0.002);
}

void Grade_TypedAnswers(benchmark::State& state) {
    GradeEntries(state, "grading 65 535 typed answers", TypedAnswerProtocol());
}

void Grade_MixedKinds(benchmark::State& state) {
    GradeEntries(state, "grading 65 535 answers of mixed kinds", ManyQuestionsWithProtocol());
}

void ComputeStatistics_FullProtocol(benchmark::State& state) {
    const CTest& test = FullProtocol();
    std::vector<double> seconds;
    for (auto _ : state)
        seconds.push_back(CpuSecondsOf([&] { benchmark::DoNotOptimize(ComputeStatistics(test)); }));
    AddCpuTimeRow("statistics of 65 535 attempts × 100 questions", seconds, 0.25);
}

// Loading the file, computing and writing the plain-text report.
void StatsCommand_FullProtocol(benchmark::State& state) {
    SaveTest(FullProtocol(), FullPath);
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out, err;
        ToolStreams streams{in, out, err};
        if (RunTool({"stats", FullPath}, streams) != 0)
            state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out.str());
    }
    std::remove(FullPath.c_str());
}

BENCHMARK(Grade_TypedAnswers)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Grade_MixedKinds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ComputeStatistics_FullProtocol)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(StatsCommand_FullProtocol)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
}
