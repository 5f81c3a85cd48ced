#pragma once

#include <chrono>

// Sixty frames a second, as the phone's display: both hosts turn the run loop
// and consider drawing once a frame, and the window delivers touches at that beat.
inline constexpr auto kDisplayFrame = std::chrono::microseconds(16667);

// Brings the window's layers up to date before a frame is composed: pending
// layout first, then the implicit transactions.
void commitForFrame();
