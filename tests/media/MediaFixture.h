#pragma once

#include "support/VirtualClockTest.h"

#include <memory>
#include <string>

class NSURL;

// A test on the virtual clock with the reduced demo bundle's media files.
// Sound goes to SDL's dummy driver: no test needs a sound card.
class MediaTest : public VirtualClockTest {
protected:
    // Moves the clock on once the decoders have caught up with it, at every
    // time something falls due (advance(0) only catches up).
    void advance(double seconds);
    static std::string bundleFile(const std::string& name);
    static std::shared_ptr<NSURL> bundleURL(const std::string& name);
};
