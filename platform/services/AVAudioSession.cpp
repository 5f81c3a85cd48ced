/*
 * Keeps the session's category, active flag and listeners in one lazily created shared object, and
 * answers route queries with a fixed speaker output.
 */
#include "platform/services/AVAudioSession.h"

const std::shared_ptr<AVAudioSession>& AVAudioSession::sharedInstance()
{
    static const auto shared = alloc_init<AVAudioSession>();
    return shared;
}

bool AVAudioSession::setCategory(const std::string& category, NSError*)
{
    // The string is stored without being checked against the category constants, and the error
    // argument is left untouched.
    category_ = category;
    return true;
}

bool AVAudioSession::setActive(bool active, NSError*)
{
    active_ = active;
    return true;
}

AVAudioSessionRouteDescription AVAudioSession::currentRoute() const
{
    return { { { AVAudioSessionPortBuiltInSpeaker, "Default output" } } };
}

void AVAudioSession::addRouteChangeListener(RouteChangeListener listener, void* clientData)
{
    listeners_.emplace_back(std::move(listener), clientData);
}
