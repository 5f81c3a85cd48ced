// Pictures of the kit's views drawn by the headless host into the build
// folder (kit_renders/), to be looked at against the sizes and colours the
// views are built with.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/KitFixtureBundle.h"
#include "kit/controls/CustomAlert.h"
#include "kit/controls/DCProgressView.h"
#include "kit/controls/LabelSwitcher.h"
#include "kit/controls/UICustomSwitch.h"
#include "kit/popover/CNPopoverView.h"
#include "content/ScreenGeometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"
#include "support/TestPaths.h"

namespace {

class KitRenders : public ::testing::Test {
protected:
    void SetUp() override
    {
        screenGeometry.viewHeight = 480;
        folder_ = buildDirectory() + "/kit_renders";
        std::filesystem::create_directories(folder_);
        backdrop_ = alloc<UIView>();
        backdrop_->initWithFrame(CGRectMake(0, 0, 320, 480));
        backdrop_->setBackgroundColor(UIColor::colorWithWhite(0.55, 1));
        host_.window().addSubview(backdrop_);
    }

    void write(const std::string& name)
    {
        host_.runLoop();
        EXPECT_TRUE(host_.writePNG(folder_ + "/" + name + ".png")) << name;
    }

    std::shared_ptr<UIButton> button(CGRect frame)
    {
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setFrame(frame);
        b->setBackgroundColor(UIColor::colorWithRed(0.85, 0.3, 0.2, 1));
        b->setTitle("Target", UIControlStateNormal);
        backdrop_->addSubview(b);
        return b;
    }

    std::shared_ptr<CNPopoverView> popover(CGSize contentSize)
    {
        auto content = alloc<UILabel>();
        content->initWithFrame(CGRectZero);
        content->setText("Popover content");
        content->setTextColor(UIColor::whiteColor());
        content->setBackgroundColor(UIColor::clearColor());
        content->setTextAlignment(NSTextAlignmentCenter);
        auto view = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentView, content);
        view->setContentSize(contentSize);
        return view;
    }

    KitFixtureBundle bundle_;
    HeadlessHost host_;
    UIViewRef backdrop_;
    std::string folder_;
};

}

TEST_F(KitRenders, PopoverPointingAtAButtonInEachDirection)
{
    struct Case {
        const char* name;
        CGRect target;
        int direction;
        bool box;
        long tag;
    };
    const Case cases[] = {
        { "popover_pointer_top", { 20, 40, 80, 40 }, 0, false, 0 },
        { "popover_pointer_bottom", { 220, 400, 80, 40 }, 0, false, 0 },
        { "popover_pointer_side", { 250, 200, 50, 40 }, 2, false, 0 },
        { "popover_box_centred", { 20, 40, 80, 40 }, 0, true, 123 },
        { "popover_box_bottom_sheet", { 20, 40, 80, 40 }, 0, true, 1 },
    };
    for (const Case& c : cases) {
        auto target = button(c.target);
        auto view = popover(c.direction == 2 ? CGSizeMake(160, 30) : CGSizeMake(240, 110));
        view->setPointDirection(c.direction);
        view->setNoPointer(c.box);
        view->setTag(c.tag);
        view->presentPointingAtView(target, backdrop_, true);
        host_.advance(1);
        write(c.name);
        view->dismissAnimated(false);
        host_.advance(1);
        target->removeFromSuperview();
    }
}

TEST_F(KitRenders, AlertBox)
{
    auto alert = alloc<CustomAlert>();
    alert->initWithTitle("Choose views to be loaded", "The views you choose are prepared\nbefore they are shown.", nullptr, "Cancel", "Apply");
    alert->showInView(backdrop_);
    host_.advance(0.5);
    write("alert_box");
}

TEST_F(KitRenders, ProgressBarLabelledSwitchAndHintsSwitch)
{
    auto progress = alloc_init<DCProgressView>(&DCProgressView::initWithFrame, CGRectMake(20, 40, 280, 2));
    backdrop_->addSubview(progress);
    progress->setProgress(0.6f);
    auto thick = alloc_init<DCProgressView>(&DCProgressView::initWithFrame, CGRectMake(20, 60, 280, 10));
    backdrop_->addSubview(thick);
    thick->setProgress(0.3f);

    auto row = alloc<LabelSwitcher>();
    row->initWithFrame(CGRectMake(20, 110, 200, 22), "Skeletal system");
    backdrop_->addSubview(row);

    auto on = UICustomSwitch::switchWithLeftText("ON", "OFF");
    on->setFrame(CGRectMake(20, 180, 90, 27));
    backdrop_->addSubview(on);
    auto off = UICustomSwitch::switchWithLeftText("ON", "OFF");
    off->setFrame(CGRectMake(130, 180, 90, 27));
    off->setOn(false);
    backdrop_->addSubview(off);
    auto scaled = UICustomSwitch::switchWithLeftText("ON", "OFF");
    scaled->setFrame(CGRectMake(20, 240, 90, 27));
    scaled->scaleSwitch(0.6f);
    backdrop_->addSubview(scaled);
    host_.advance(0.5);
    write("controls");
}
