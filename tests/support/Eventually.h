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

// The same wait for what reaches the main thread through its run loop (a
// transfer's end, a reply a worker posts): runs the main run loop meanwhile,
// on whichever clock it uses, without moving a virtual clock.
//
//   ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return recorder->ended(); }));
bool eventuallyOnTheMainLoop(const std::function<bool()>& happened, std::chrono::seconds limit = std::chrono::seconds(60));
