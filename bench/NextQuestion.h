#pragma once

#include <filesystem>
#include <vector>

// The client's "Дальше  >>" from one question with two large pictures to the
// next one, painted: the time of each of `moves` moves, in seconds.
std::vector<double> TimeNextQuestion(const std::filesystem::path& test, int moves);
