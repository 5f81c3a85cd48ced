#pragma once

#include "TemporaryFolder.h"

#include <optional>
#include <string>

// A fresh, empty app home for one test: a temporary folder set as
// $VELMORA_HOME while the object lives, removed with everything in it after.
// The standard user defaults are reloaded from it on entry and on exit.
class TemporaryAppHome {
public:
    TemporaryAppHome();
    ~TemporaryAppHome();
    TemporaryAppHome(const TemporaryAppHome&) = delete;
    TemporaryAppHome& operator=(const TemporaryAppHome&) = delete;

    const std::string& path() const { return folder_.path(); }
    // path() + "/" + relative
    std::string file(const std::string& relative) const;

private:
    TemporaryFolder folder_ { "velmora-home" };
    std::optional<std::string> previous_;
};
