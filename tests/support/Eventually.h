#pragma once

#include <chrono>
#include <functional>

// Waits on the real clock for what another thread brings about (a worker
// reaching a point, a file a child process writes), looking every
// millisecond, under a limit no loaded machine comes near: a case that needs
// the event fails after it rather than hanging. Answers whether it happened.
//
//   ASSERT_TRUE(eventually([&] { return renderer->isExit(); }));
bool eventually(const std::function<bool()>& happened, std::chrono::seconds limit = std::chrono::seconds(60));
