#pragma once

#include "support/TemporaryAppHome.h"
#include "support/VirtualClockTest.h"
#include "content/MainControllerLink.h"
#include "platform/uikit/UIViewController.h"

#include <memory>
#include <string>
#include <vector>

class XMLNode;

// Records what the view model and the store ask of the main controller.
class FakeMainController : public UIViewController, public MainControllerLink {
public:
    // Like the main screen's loader, ends by telling the store it is done.
    void loader() override;
    bool mainViewIsColored() override { return colored; }
    bool isTouchesOff() override { return touchesOff; }
    void setTouchesOFF(bool off) override { touchesOff = off; }
    bool isSwipeOn() override { return swipeOn; }
    bool isLoadingMerdgeLayers() override { return loadingMergedLayers; }
    void cancelScalpe() override { ++cancelScalpeCalls; }
    bool inMainView() override { return atMainView; }
    void makeRotateAnimationFrom(const std::string& from, const std::string& to) override { turns.push_back({ from, to }); }

    struct Turn {
        std::string from;
        std::string to;
        bool operator==(const Turn&) const = default;
    };
    int loaderCalls { 0 };
    bool colored { false };
    bool touchesOff { false };
    bool swipeOn { false };
    bool loadingMergedLayers { false };
    int cancelScalpeCalls { 0 };
    bool atMainView { true };
    std::vector<Turn> turns;
};

// One test of the content model: a fresh app home, the virtual clock, and the
// model's singletons made afresh for this test.
class ContentTest : public VirtualClockTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A hand-written content file of tests/content/fixtures.
    static std::string fixture(const std::string& name);
    // A file of the test's main bundle.
    std::string bundleFile(const std::string& name) const;
    // Copies a fixture into the main bundle as its content file, with one
    // piece of text replaced when asked.
    void putContentInBundle(const std::string& fixtureName, const std::string& replace = "", const std::string& with = "");
    // Reads a content file into the model as start-up would (no main screen).
    void load(const std::string& fixtureName);
    // Reads a document given inline; answers its document element.
    std::shared_ptr<XMLNode> parse(const std::string& xml);
    // The first part with that header, searched from the root part.
    std::shared_ptr<XMLNode> part(const std::string& header);

    TemporaryAppHome home;
    std::shared_ptr<FakeMainController> controller;
};
