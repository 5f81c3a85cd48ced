#pragma once

#include "MainScreenSession.h"
#include "support/Eventually.h"

#include "kit/categories/UIControlAdditional.h"
#include "notes/DataManager.h"
#include "platform/foundation/NSRunLoop.h"
#include "pins/Pins.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

// The main screen of a reduced demo bundle with a fresh pin centre, which is
// dropped again afterwards so no bubble outlives its window.
class PinsSession : public MainScreenSession {
public:
    explicit PinsSession(const std::string& bundleName = "main", double scale = 1, bool tallScreen = false)
        : MainScreenSession(prepare(bundleName), scale, tallScreen)
    {
        // The touch debounce keeps its stamp across sessions, whose clocks all
        // start at the same time: a tap here could fall within 0.5 s of one
        // taken by an earlier session.
        setLastTrackingBeginTime(0);
    }
    // A restart on the files another session left in its home.
    PinsSession(const std::string& bundleName, const std::string& previousHome)
        : MainScreenSession(prepare(bundleName), previousHome)
    {
        setLastTrackingBeginTime(0);
    }
    ~PinsSession()
    {
        Pins::resetCenter();
        // The information bubble's notes panel made the notes service; it
        // must go while the network watchers it unregisters from still exist.
        // Its worker may be waiting for the main thread (an alert), so the
        // main loop keeps turning while it stops.
        std::atomic<bool> released { false };
        std::thread releasing([&released] {
            DataManager::releaseInstance();
            released = true;
        });
        EXPECT_TRUE(eventuallyOnTheMainLoop([&released] { return released.load(); })) << "the notes service did not stop";
        releasing.join();
    }

private:
    static const std::string& prepare(const std::string& bundleName)
    {
        Pins::resetCenter();
        return bundleName;
    }
};
