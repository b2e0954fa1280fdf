// Saving and loading a picture-heavy test against writing and reading the same
// number of bytes raw, in the same run; opening a test of 10 000 questions;
// and the peak memory of a load against the file's size.

#include "CollectedLines.h"
#include "GradeSession.h"
#include "TestFile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SilentUi : public LoadTestUi {
public:
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> AskPassword() override { return std::nullopt; }
};

// About 100 MB: 128 questions, each with two 24-bit pictures of 512 x 256.
const CTest& PictureHeavy() {
    static const CTest test = [] {
        CTest built;
        for (int i = 0; i < 128; ++i) {
            TestRec question;
            question.Text = "question " + std::to_string(i);
            question.PictureCount = 2;
            question.Picture1 = std::make_shared<Bitmap>(512, 256, Pixel24Bit, 0x00336699u + i);
            question.Picture2 = std::make_shared<Bitmap>(512, 256, Pixel24Bit, 0x00996633u + i);
            question.Answers = {{"yes", 1, true}, {"no", 0, false}};
            built.AddQuestion(question);
        }
        return built;
    }();
    return test;
}

CTest ManyQuestions() {
    CTest test;
    for (int i = 0; i < 10000; ++i) {
        TestRec question;
        question.Text = "Question number " + std::to_string(i) + ": which of these holds?";
        question.AnswerKind = std::uint8_t(i % 3);
        for (int j = 0; j < 4; ++j)
            question.Answers.push_back(
                {"answer option " + std::to_string(j), std::uint8_t(j), j == 1});
        test.AddQuestion(question);
    }
    return test;
}

const std::string HeavyPath = "/tmp/bench-picture-heavy.test";
const std::string RawPath = "/tmp/bench-raw.bin";
const std::string ManyPath = "/tmp/bench-many-questions.test";

std::size_t HeavyFileSize() {
    static const std::size_t size = [] {
        CTest test = PictureHeavy();
        SaveTest(test, HeavyPath);
        return ReadWholeFile(HeavyPath).size();
    }();
    return size;
}

void SaveTest_PictureHeavy(benchmark::State& state) {
    CTest test = PictureHeavy();
    for (auto _ : state)
        SaveTest(test, HeavyPath);
    state.SetBytesProcessed(std::int64_t(state.iterations() * HeavyFileSize()));
}

// What a save is measured against: the same bytes written and flushed to disk.
void WriteRaw(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes(HeavyFileSize(), 0x5A);
    for (auto _ : state) {
        const int fd = ::open(RawPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fsync(fd) != 0)
            state.SkipWithError("raw write failed");
        ::close(fd);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}

void LoadTest_PictureHeavy(benchmark::State& state) {
    HeavyFileSize();
    SilentUi ui;
    for (auto _ : state) {
        auto test = std::make_unique<CTest>();
        if (LoadTest(*test, HeavyPath, false, ui))
            state.SkipWithError("load refused");
        state.PauseTiming();
        test.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * HeavyFileSize()));
}

// What a load is measured against: the same bytes read into fresh memory, as a
// plain program reads a file.
void ReadRaw(benchmark::State& state) {
    const std::size_t size = HeavyFileSize();
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[size]);
        const int fd = ::open(HeavyPath.c_str(), O_RDONLY);
        if (::read(fd, buffer.get(), size) != ssize_t(size))
            state.SkipWithError("raw read failed");
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
        state.PauseTiming();
        buffer.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * size));
}

void LoadTest_TenThousandQuestions(benchmark::State& state) {
    CTest many = ManyQuestions();
    SaveTest(many, ManyPath);
    SilentUi ui;
    for (auto _ : state) {
        CTest test;
        if (LoadTest(test, ManyPath, false, ui))
            state.SkipWithError("load refused");
    }
}

// An entry of 10 000 answers of every kind, graded under the percentage formula.
void GradeSession_LargeEntry(benchmark::State& state) {
    CTest test = ManyQuestions();
    test.Options.Formula = "? % > 90\r@ \"5\"\r:? % > 75\r@ \"4\"\r:? % > 50\r@ \"3\"\r: @ \"2\"";
    PlpRec entry;
    for (std::uint16_t i = 0; i < test.QuestionCount(); ++i) {
        AnswerRec answer;
        answer.Question = i;
        const std::string typed = "answer option 1";
        if (test.Questions()[i].AnswerKind == TypedAnswer) {
            answer.Data[0] = std::uint8_t(typed.size());
            std::copy(typed.begin(), typed.end(), answer.Data.begin() + 1);
        } else {
            answer.Data[0] = 0b0110;
        }
        entry.Answers.push_back(answer);
    }
    test.Options.AskCount = test.QuestionCount();
    CollectedLines output;
    for (auto _ : state)
        GradeSession(test, entry, output);
}

BENCHMARK(SaveTest_PictureHeavy)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(WriteRaw)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LoadTest_PictureHeavy)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ReadRaw)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LoadTest_TenThousandQuestions)->Unit(benchmark::kMillisecond);
BENCHMARK(GradeSession_LargeEntry)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// How much the peak resident memory of a fresh child process grows while it
// loads the file, in bytes.
long PeakMemoryOfLoad(const std::string& path) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        return 0;
    const pid_t child = ::fork();
    if (child == 0) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        CTest test;
        SilentUi ui;
        LoadTest(test, path, false, ui);
        ::getrusage(RUSAGE_SELF, &after);
        const long grown = (after.ru_maxrss - before.ru_maxrss) * 1024L;
        ::write(pipe[1], &grown, sizeof grown);
        ::_exit(0);
    }
    long grown = 0;
    if (::read(pipe[0], &grown, sizeof grown) != sizeof grown)
        grown = 0;
    ::waitpid(child, nullptr, 0);
    ::close(pipe[0]);
    ::close(pipe[1]);
    return grown;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const double size = double(HeavyFileSize());
    const double peak = double(PeakMemoryOfLoad(HeavyPath));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        return reporter.seconds.count(a) && reporter.seconds.count(b)
                   ? reporter.seconds[a] / reporter.seconds[b]
                   : 0.0;
    };
    std::printf("\nfile size                %.1f MB\n", size / 1e6);
    std::printf("save / raw write         %.2f\n", ratio("SaveTest_PictureHeavy", "WriteRaw"));
    std::printf("load / raw read          %.2f\n", ratio("LoadTest_PictureHeavy", "ReadRaw"));
    std::printf("peak memory of a load    %.1f MB = %.2f x the file size\n", peak / 1e6,
                peak / size);
    std::remove(HeavyPath.c_str());
    std::remove(RawPath.c_str());
    std::remove(ManyPath.c_str());
    benchmark::Shutdown();
}
