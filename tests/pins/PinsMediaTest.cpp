/*
 * Builds and tears down a headless screen for media tests, with helpers for bundle paths, movie
 * nodes and presses; language, store and bundle are set before the host is made, and the host goes
 * before the store is reset.
 */
#include "PinsMediaTest.h"

#include "support/TestPaths.h"

#include "content/Store.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSBundle.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIView.h"

#include <cstdlib>

namespace {
// The final 0 keeps a driver already set in the environment.
[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);
}

PinsMediaTest::PinsMediaTest()
{
    setenv("LANGUAGE", "en", 1);
    Store::resetInstance();
    NSBundle::setMainBundlePath(buildDirectory() + "/bundles/reduced/main");
    NSBundle::mainBundle().resetLocalizationCache();
    host = std::make_unique<HeadlessHost>(HeadlessHost::Options { .tallScreen = false, .scale = 2 });
}

PinsMediaTest::~PinsMediaTest()
{
    UIAlertView::discardVisibleAlerts();
    host.reset();
    Store::resetInstance();
}

std::string PinsMediaTest::bundleFile(const std::string& name)
{
    return buildDirectory() + "/bundles/reduced/main/" + name;
}

std::shared_ptr<XMLNode> PinsMediaTest::movieNode(const std::string& title, const std::string& src)
{
    auto node = alloc_init<XMLNode>();
    node->setKey("movie");
    node->dattributes().set("title", title);
    node->dattributes().set("src", src);
    return node;
}

void PinsMediaTest::press(const UIView& view)
{
    CGRect bounds = view.bounds();
    // A null target view converts to window coordinates, which the tap takes.
    host->tap(view.convertPointToView(CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)), nullptr));
}
