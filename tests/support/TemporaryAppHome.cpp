/*
 * Swaps VELMORA_HOME for a fresh folder and resets the standard defaults after each change of the
 * variable.
 */
#include "TemporaryAppHome.h"

#include "platform/foundation/NSUserDefaults.h"

#include <cstdlib>

TemporaryAppHome::TemporaryAppHome()
{
    if (const char* old = std::getenv("VELMORA_HOME"))
        previous_ = old;
    setenv("VELMORA_HOME", path().c_str(), 1);
    NSUserDefaults::resetStandardUserDefaults();
}

TemporaryAppHome::~TemporaryAppHome()
{
    // An empty optional means the variable was unset before, which differs from being set to
    // nothing.
    if (previous_)
        setenv("VELMORA_HOME", previous_->c_str(), 1);
    else
        unsetenv("VELMORA_HOME");
    NSUserDefaults::resetStandardUserDefaults();
}

std::string TemporaryAppHome::file(const std::string& relative) const
{
    return folder_.file(relative);
}
