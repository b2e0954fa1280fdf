// test-editor opening the largest test: 65 535 questions given on its command
// line, from the start of the process to the painted question grid, less an
// empty start to its painted main window; the two taken in turns.

#include "bench/BenchFolder.h"
#include "bench/BenchTests.h"
#include "bench/EditorStart.h"
#include "bench/Summary.h"
#include "common/TestFile.h"

#include <benchmark/benchmark.h>

namespace {

void EditorOpens(benchmark::State& state, const std::filesystem::path& test) {
    EditorStartTimes({}); // the first start meets the program's files on the disk
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        const bool testFirst = wall.size() % 2 == 0;
        const StartTimes before = testFirst ? StartTimes{} : EditorStartTimes({});
        const StartTimes opened = EditorStartTimes(test);
        const StartTimes empty = testFirst ? EditorStartTimes({}) : before;
        wall.push_back(opened.Wall - empty.Wall);
        cpu.push_back(opened.Cpu - empty.Cpu);
        state.SetIterationTime(opened.Wall);
    }
    AddTimeRow("test-editor opens 65 535 questions, beyond an empty start", wall, 0.5);
    AddCpuTimeRow("the same, the editor's own processor time", cpu, 0.5);
}

} // namespace

int main(int argc, char** argv) {
    if (RunAsEditorStartChild(argc, argv))
        return 0;
    BenchFolder folder;
    const std::filesystem::path test = folder / "many-questions.test";
    {
        CTest many = ManyQuestionsWithProtocol();
        SaveTest(many, test);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Editor/OpensManyQuestions",
                                 [&test](benchmark::State& s) { EditorOpens(s, test); })
        ->Iterations(7)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
}
