#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/KitFixtureBundle.h"
#include "content/MainControllerLink.h"
#include "kit/toolbar/CVTBar.h"
#include "kit/toolbar/VTBarItem.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIViewController.h"

// The main screen's controller as far as the tool tiles see it: a root view
// whose touch switch they flip.
class FakeMainScreen : public UIViewController, public MainControllerLink {
public:
    void loader() override { }
    bool mainViewIsColored() override { return false; }
    bool isTouchesOff() override { return false; }
    void setTouchesOFF(bool) override { }
    bool isSwipeOn() override { return false; }
    bool isLoadingMerdgeLayers() override { return false; }
    void cancelScalpe() override { }
    bool inMainView() override { return true; }
    void makeRotateAnimationFrom(const std::string&, const std::string&) override { }
};

// Receives the taps of a bar's tiles.
class ToolHandler : public NSObject {
public:
    void selectVTBarItem(VTBarItem* item) { tapped.push_back(item ? item->type() : -1); }
    std::vector<int32_t> tapped;
};

// A headless screen whose root view belongs to the main screen's controller,
// a fixture bundle with seven tool icons, and bars built from them.
class ToolBarWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A bar of `count` tiles (types 0...count-1) in the main screen, placed.
    std::shared_ptr<CVTBar> makeBar(int count);
    bool mainScreenTouchable() const;
    UIView& mainView() const;

    KitFixtureBundle bundle_;
    HeadlessHost host_;
    std::vector<std::string> icons_;
    std::shared_ptr<FakeMainScreen> mainScreen_;
    std::shared_ptr<ToolHandler> handler_;
};
