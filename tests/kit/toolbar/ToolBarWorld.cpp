/*
 * Builds the setting for the tool bar tests: a fake main screen as the window's root and in the
 * shared Store, a handler that records taps, and bars wired to both. SetUp must run before
 * makeBar, which uses the icons, screen and handler made there.
 */
#include "ToolBarWorld.h"

#include "kit/KitTestPictures.h"
#include "content/Store.h"
#include "kit/toolbar/VTBarItem.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIWindow.h"

void ToolBarWorld::SetUp()
{
    UIControl::setBeginTrackingGate(nullptr);
    icons_ = writeToolIcons(bundle_.bundlePath());
    mainScreen_ = alloc_init<FakeMainScreen>();
    host_.window().setRootViewController(mainScreen_);
    mainView().setBackgroundColor(UIColor::colorWithRed(0.45, 0.5, 0.55, 1));
    Store::instance()->setMainViewController(mainScreen_);
    handler_ = alloc_init<ToolHandler>();
}

void ToolBarWorld::TearDown()
{
    // The Store is shared, so the fake screen would otherwise stay registered after this test.
    Store::resetInstance();
}

std::shared_ptr<CVTBar> ToolBarWorld::makeBar(int count)
{
    const char* names[] = { "Scalpel", "Restore", "Mix", "Pins", "Movies", "Pen", "I/O map" };
    // Copies the first `count` names; the array has seven, so `count` must lie between 0 and 7.
    std::vector<std::string> titles(names, names + count);
    auto bar = alloc_init<CVTBar>(&CVTBar::initWithItemsTitles, titles, icons_);
    mainView().addSubview(bar);
    bar->updatePosition(true);
    bar->setTarget(handler_);
    bar->setAction(&ToolHandler::selectVTBarItem);
    host_.runLoop();
    return bar;
}

bool ToolBarWorld::mainScreenTouchable() const { return mainView().isUserInteractionEnabled(); }

UIView& ToolBarWorld::mainView() const { return *mainScreen_->view(); }
