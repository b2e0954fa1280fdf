// Saves the every-feature test to FILE while the system refuses to let any
// file grow past LIMIT bytes, as a full device would.
//   save_limited FILE LIMIT
// Exit status: 0 saved, 3 the save failed.

#include "common/TestFile.h"
#include "tests/common/SampleTests.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
    const rlimit limit{rlim_t(std::atoll(argv[2])), rlim_t(std::atoll(argv[2]))};
    setrlimit(RLIMIT_FSIZE, &limit);
    CTest test = FullFeatureTest();
    Random random(1);
    try {
        SaveTest(test, argv[1], random);
    } catch (const FileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 3;
    }
    return 0;
}
