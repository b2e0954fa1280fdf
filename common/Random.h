#pragma once

#include <cstdint>
#include <random>

// Uniform integers below a bound. Programs seed it from the clock; tests
// pass a fixed seed.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    static Random FromClock();

    // Uniform in 0..bound-1; bound must be above 0.
    std::uint32_t Below(std::uint32_t bound);
    // Uniform in low..high.
    std::uint64_t Between(std::uint64_t low, std::uint64_t high);

private:
    std::mt19937_64 engine_;
};
