// The random numbers of the programs, seeded from the clock or by a test.

#include "common/Random.h"

#include <chrono>

Random Random::FromClock() {
    return Random(std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
}

std::uint32_t Random::Below(std::uint32_t bound) {
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(engine_);
}

std::uint64_t Random::Between(std::uint64_t low, std::uint64_t high) {
    return std::uniform_int_distribution<std::uint64_t>(low, high)(engine_);
}
