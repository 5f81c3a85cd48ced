#pragma once

#include <string>

#include "support/TemporaryAppHome.h"

// A fresh app home holding a small bundle with the kit's own pictures (plain
// rounded boxes at the sizes the bundle builder draws them) and an English
// strings table, made the main bundle and the named-image folder.
class KitFixtureBundle {
public:
    KitFixtureBundle();

    const std::string& bundlePath() const { return bundle_; }
    const TemporaryAppHome& home() const { return home_; }
    void writeStrings(const std::string& language, const std::string& text) const;

private:
    TemporaryAppHome home_;
    std::string bundle_;
};
