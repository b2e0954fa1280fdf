#pragma once

#include <filesystem>

// The peak memory of a load, taken in a fresh process of this program, so
// that no memory freed earlier in the run is handed out again unseen.

// How much the peak resident memory grows while the file is loaded, and, when
// `grade` is set, while every protocol entry is graded as well; in bytes.
double PeakMemoryOfLoad(const std::filesystem::path& path, bool grade);

// The fresh process's side: true when the program was started as one, after
// it has measured and reported.
bool RunAsPeakMemoryChild(int argc, char** argv);
