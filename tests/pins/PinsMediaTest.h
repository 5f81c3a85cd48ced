#pragma once

#include "support/TemporaryAppHome.h"

#include "platform/host/HeadlessHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class XMLNode;

// A headless screen on the virtual clock with the reduced demo bundle as the
// main bundle and a fresh store, for the media classes on their own. Sound
// goes to SDL's dummy driver.
class PinsMediaTest : public ::testing::Test {
protected:
    PinsMediaTest();
    ~PinsMediaTest() override;

    static std::string bundleFile(const std::string& name);
    // A "movie" element as the content has them.
    static std::shared_ptr<XMLNode> movieNode(const std::string& title, const std::string& src = "movies/mv2.mp4");
    // Taps the middle of a view.
    void press(const UIView& view);

    TemporaryAppHome home;
    std::unique_ptr<HeadlessHost> host;
};
