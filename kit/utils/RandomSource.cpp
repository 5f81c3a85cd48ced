/*
 * Keeps one lazily seeded Mersenne Twister per thread, so seeding replays only the draws made on
 * the calling thread.
 */
#include "kit/utils/RandomSource.h"

std::mt19937& randomGenerator()
{
    static thread_local std::mt19937 generator { std::random_device {}() };
    return generator;
}

void seedRandomGenerator(std::uint32_t seed)
{
    randomGenerator().seed(seed);
}

int randomInRange(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(randomGenerator());
}
