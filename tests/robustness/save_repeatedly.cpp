// Saves a large test over FILE again and again until a timer ends the process,
// at whatever point of a save it happens to be. The timer runs for PERMILLE
// thousandths of three saves, as long as one save takes on this machine now,
// so the kills fall before, within and after the first save however loaded it is.
//   save_repeatedly FILE PERMILLE

#include "common/TestFile.h"
#include "tests/robustness/LargeTest.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/time.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    CTest test = PictureHeavyTest("new", 40, 160);
    const std::filesystem::path path = argv[1];
    const std::filesystem::path scratch = path.string() + ".measure";
    const auto start = std::chrono::steady_clock::now();
    SaveTest(test, scratch);
    const auto oneSave = std::chrono::steady_clock::now() - start;
    std::filesystem::remove(scratch);

    const long microseconds = std::max<long>(
        1, long(std::chrono::duration_cast<std::chrono::microseconds>(3 * oneSave).count() *
                std::atol(argv[2]) / 1000));
    itimerval timer{};
    timer.it_value.tv_sec = microseconds / 1000000;
    timer.it_value.tv_usec = microseconds % 1000000;
    setitimer(ITIMER_REAL, &timer, nullptr); // SIGALRM ends the process
    for (;;)
        SaveTest(test, path);
}
