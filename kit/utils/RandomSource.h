#pragma once

#include <cstdint>
#include <random>

// The one generator behind every random draw the atlas makes (shuffles, quiz
// questions), so a test can seed it and replay the same draws. Unseeded it
// starts from the system's entropy; each thread has its own.
std::mt19937& randomGenerator();
void seedRandomGenerator(std::uint32_t seed);
// A uniform integer in [low, high].
int randomInRange(int low, int high);
