// The peak memory of a load, taken in a fresh process.

#include "bench/PeakMemory.h"

#include "common/TestFile.h"
#include "grading/GradeSession.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char ChildSwitch[] = "--peak-memory-of-load";

class SilentUi : public LoadTestUi {
public:
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> AskPassword() override { return std::nullopt; }
};

long PeakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

double PeakMemoryOfLoad(const std::filesystem::path& path, bool grade) {
    const std::string command = std::filesystem::read_symlink("/proc/self/exe").string() + " " +
                                ChildSwitch + " '" + path.string() + "'" + (grade ? " grade" : "");
    FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        throw std::runtime_error("cannot start " + command);
    double bytes = 0;
    const bool read = std::fscanf(child, "%lf", &bytes) == 1;
    if (::pclose(child) != 0 || !read)
        throw std::runtime_error("no peak memory from " + command);
    return bytes;
}

bool RunAsPeakMemoryChild(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], ChildSwitch) != 0)
        return false;
    const long before = PeakKilobytes();
    CTest test;
    SilentUi ui;
    if (LoadTest(test, argv[2], false, ui))
        throw std::runtime_error(std::string("refused: ") + argv[2]);
    if (argc > 3)
        for (std::uint16_t i = 0; i < test.ProtocolCount(); ++i) {
            PlpRec entry;
            test.GetProtocolEntry(i, entry);
            CollectedLines lines;
            GradeSession(test, entry, lines);
        }
    std::printf("%ld\n", (PeakKilobytes() - before) * 1024);
    return true;
}
