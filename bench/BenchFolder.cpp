// The folder a benchmark run writes its files in.

#include "bench/BenchFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

BenchFolder::BenchFolder() {
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root && *root ? root : "/tmp") + "/bench-testfile-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a folder for the benchmark files");
    path_ = pattern;
}

BenchFolder::~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
