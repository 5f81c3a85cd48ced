#pragma once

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

    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string file(const std::string& relative) const;

private:
    std::string path_;
    std::optional<std::string> previous_;
};
