/*
 * Checks an address against a short list of schemes and hands it to a desktop program, or notes it
 * down while recording is on. Callers arrive through the handler given to the application or
 * directly through open, and both run the same check first. The recording flag, the recorded list
 * and the program name sit in one process-wide state whose changes are made under its mutex.
 */
#include "platform/services/ExternalURLOpener.h"

#include "platform/foundation/NSURL.h"
#include "platform/services/ChildProcess.h"
#include "platform/uikit/UIApplication.h"

#include <mutex>

namespace {

struct OpenerState {
    std::mutex mutex;
    bool recording { false };
    std::vector<std::string> recorded;
    std::string program { "xdg-open" };
};

OpenerState& state()
{
    static OpenerState shared;
    return shared;
}

} // namespace

void ExternalURLOpener::install()
{
    UIApplication::sharedApplication()->setURLOpener([](const std::string& url) { return open(url); });
}

bool ExternalURLOpener::isAllowed(const std::string& url)
{
    auto parsed = NSURL::URLWithString(url);
    if (!parsed)
        return false;
    const std::string& scheme = parsed->scheme();
    if (scheme == "http" || scheme == "https")
        return !parsed->host().empty();
    return (scheme == "mailto" || scheme == "tel") && !parsed->resourceSpecifier().empty();
}

bool ExternalURLOpener::open(const std::string& url)
{
    if (!isAllowed(url))
        return false;
    auto& shared = state();
    std::string program;
    {
        // The lock covers only the flag, the list and a copy of the name, so it is released before
        // the process is started.
        std::lock_guard lock(shared.mutex);
        if (shared.recording) {
            shared.recorded.push_back(url);
            return true;
        }
        program = shared.program;
    }
    // The address goes as one argument; the opener is not waited for.
    return ChildProcess::spawnDetached({ program, url });
}

void ExternalURLOpener::startRecording()
{
    std::lock_guard lock(state().mutex);
    state().recording = true;
    // Each recording starts with an empty list.
    state().recorded.clear();
}

void ExternalURLOpener::stopRecording()
{
    std::lock_guard lock(state().mutex);
    state().recording = false;
    state().recorded.clear();
}

const std::vector<std::string>& ExternalURLOpener::recordedURLs()
{
    return state().recorded;
}

void ExternalURLOpener::setOpenerProgram(std::string program)
{
    std::lock_guard lock(state().mutex);
    state().program = std::move(program);
}
