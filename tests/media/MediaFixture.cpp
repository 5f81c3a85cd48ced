/*
 * Finds the bundle's media under the build directory, hands clock moves to a shared helper, and
 * selects SDL's dummy audio driver during static initialisation unless the environment already
 * names one.
 */
#include "MediaFixture.h"

#include "support/TestPaths.h"
#include "support/VirtualClockSteps.h"

#include "platform/foundation/NSURL.h"

#include <cstdlib>

namespace {
// Before anything opens the audio device.
[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);
}

std::string MediaTest::bundleFile(const std::string& name)
{
    return buildDirectory() + "/bundles/reduced/main/" + name;
}

std::shared_ptr<NSURL> MediaTest::bundleURL(const std::string& name)
{
    return NSURL::fileURLWithPath(bundleFile(name));
}

void MediaTest::advance(double seconds)
{
    advanceVirtualClockWithTheThreads(seconds);
}
