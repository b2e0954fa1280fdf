// Loads and saves against the operating system's reading and writing of the
// same bytes, taken in interleaved pairs; the peak memory of loads against the
// size of the file; the client's move to a question with large pictures.
// Prints one table at the end: case, what was measured, ratio, goal.

#include "bench/BenchFolder.h"
#include "bench/BenchTests.h"
#include "bench/NextQuestion.h"
#include "bench/PeakMemory.h"
#include "bench/RawFileIO.h"
#include "bench/Summary.h"
#include "bench/Timing.h"
#include "common/FileIO.h"
#include "common/TestFile.h"

#include <benchmark/benchmark.h>
#include <functional>

#include <QApplication>

namespace {

constexpr int Pairs = 15;

class SilentUi : public LoadTestUi {
public:
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> AskPassword() override { return std::nullopt; }
};

BenchFolder* Folder = nullptr;

// Times the subject and its baseline one after the other, the order swapped
// at every pair, so that both meet the machine in the same state.
void TimePairs(benchmark::State& state, const std::string& name, double goal,
               const std::function<void()>& subject, const std::function<void()>& baseline) {
    subject(); // the first of each meets caches and memory the others find ready
    baseline();
    std::vector<double> subjectTimes, baselineTimes;
    for (auto _ : state) {
        const bool subjectFirst = subjectTimes.size() % 2 == 0;
        if (!subjectFirst)
            baselineTimes.push_back(SecondsOf(baseline));
        subjectTimes.push_back(SecondsOf(subject));
        if (subjectFirst)
            baselineTimes.push_back(SecondsOf(baseline));
        state.SetIterationTime(subjectTimes.back());
    }
    AddRatioRow(name, subjectTimes, baselineTimes, goal);
}

CTest Loaded(const std::filesystem::path& path) {
    CTest test;
    SilentUi ui;
    if (LoadTest(test, path, false, ui))
        throw std::runtime_error("refused: " + path.string());
    return test;
}

void Load(benchmark::State& state, const std::string& name, const std::filesystem::path& path) {
    TimePairs(
        state, name, 1.2, [&] { Loaded(path); }, [&] { ReadRaw(path); });
}

void Save(benchmark::State& state, const std::string& name, const std::filesystem::path& from) {
    CTest test = Loaded(from);
    const std::filesystem::path saved = *Folder / "saved.test";
    SaveTest(test, saved);
    const std::vector<std::uint8_t> bytes = ReadWholeFile(saved);
    TimePairs(
        state, name, 1.2, [&] { SaveTest(test, saved); },
        [&] { WriteRaw(*Folder / "raw.bin", bytes); });
    std::filesystem::remove(saved);
    std::filesystem::remove(*Folder / "raw.bin");
}

void Peak(benchmark::State& state, const std::string& name, const std::filesystem::path& path,
          double goal, bool grade) {
    double peak = 0;
    for (auto _ : state)
        peak = PeakMemoryOfLoad(path, grade);
    AddPeakRow(name, peak, double(std::filesystem::file_size(path)), goal);
}

const std::filesystem::path& SavedFile(const char* name, CTest (*build)()) {
    static std::map<std::string, std::filesystem::path> files;
    auto [place, fresh] = files.try_emplace(name, *Folder / name);
    if (fresh) {
        CTest test = build();
        SaveTest(test, place->second);
    }
    return place->second;
}

const std::filesystem::path& Pictures24() {
    return SavedFile("pictures-24.test", TwentyFourBitPictures);
}

const std::filesystem::path& Pictures8() {
    static const std::filesystem::path path = [] {
        std::filesystem::path p = *Folder / "pictures-8.test";
        WriteEightBitPictureFile(p);
        return p;
    }();
    return path;
}

const std::filesystem::path& ManyQuestions() {
    return SavedFile("many-questions.test", ManyQuestionsWithProtocol);
}

const std::filesystem::path& TypedAnswers() {
    return SavedFile("typed-answers.test", TypedAnswerProtocol);
}

const std::filesystem::path& Photographs() {
    return SavedFile("photographs.test", LargePhotographs);
}

void NextQuestion(benchmark::State& state) {
    std::vector<double> seconds;
    for (auto _ : state) {
        seconds = TimeNextQuestion(Photographs(), 10);
        state.SetIterationTime(seconds.back());
    }
    AddTimeRow("client \"Дальше  >>\", two 4000×3000 pictures", seconds, 0.016);
}

void RegisterCases() {
    const auto pairs = [](benchmark::internal::Benchmark* b) {
        b->Iterations(Pairs)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    const auto once = [](benchmark::internal::Benchmark* b) {
        b->Iterations(1)->Unit(benchmark::kMillisecond);
    };
    pairs(benchmark::RegisterBenchmark("Load/Pictures24", [](benchmark::State& s) {
        Load(s, "load ÷ raw read, 100 MB of 24-bit pictures", Pictures24());
    }));
    pairs(benchmark::RegisterBenchmark("Load/Pictures8", [](benchmark::State& s) {
        Load(s, "load ÷ raw read, 100 MB of 8-bit pictures", Pictures8());
    }));
    pairs(benchmark::RegisterBenchmark("Save/Pictures24", [](benchmark::State& s) {
        Save(s, "save ÷ raw write + fsync, 24-bit pictures", Pictures24());
    }));
    pairs(benchmark::RegisterBenchmark("Save/Pictures8", [](benchmark::State& s) {
        Save(s, "save ÷ raw write + fsync, 8-bit pictures (as 24)", Pictures8());
    }));
    once(benchmark::RegisterBenchmark("Peak/Pictures24", [](benchmark::State& s) {
        Peak(s, "peak memory of a load ÷ file, 24-bit pictures", Pictures24(), 1.2, false);
    }));
    once(benchmark::RegisterBenchmark("Peak/Pictures8", [](benchmark::State& s) {
        Peak(s, "peak memory of a load ÷ file, 8-bit pictures", Pictures8(), 1.2, false);
    }));
    once(benchmark::RegisterBenchmark("Peak/ManyQuestions", [](benchmark::State& s) {
        Peak(s, "peak memory ÷ file, 65 535 questions, 20 entries", ManyQuestions(), 4, false);
    }));
    once(benchmark::RegisterBenchmark("Peak/TypedAnswersGraded", [](benchmark::State& s) {
        Peak(s, "peak memory ÷ file, load and grade 65 535 typed", TypedAnswers(), 4, true);
    }));
    benchmark::RegisterBenchmark("Client/NextQuestion", NextQuestion)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    if (RunAsPeakMemoryChild(argc, argv))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchFolder folder;
    Folder = &folder;
    // The client's journal of the attempt goes with the run's files, not the user's.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder / "data").string()));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RegisterCases();
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
}
