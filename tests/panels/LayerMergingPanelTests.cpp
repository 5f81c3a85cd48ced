// The layer merging panel on the main screen of the reduced demo bundle, on
// the virtual clock: the rows of a three-layer part, one overlay at a time on
// the picture (pixels), its transparency, and the chain of levels by header.

#include "PanelTestSupport.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/CUIImageView.h"
#include "engine/MainTransitionView.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNLayersView.h"
#include "panels/PanelPopover.h"
#include "platform/graphics/CGImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UISwitch.h"

#include <gtest/gtest.h>

namespace {

// Pixels that differ between two renderings of the screen, sampled.
int differingPixels(const CGImageRef& a, const CGImageRef& b)
{
    int differing = 0;
    for (size_t y = 0; y < a->height(); y += 4) {
        for (size_t x = 0; x < a->width(); x += 4) {
            auto p = a->pixelAt(x, y), q = b->pixelAt(x, y);
            if (std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue) > 12)
                ++differing;
        }
    }
    return differing;
}

std::vector<std::string> rowTitles(const CNLayersView& panel)
{
    std::vector<std::string> titles;
    for (const auto& view : panel.subviews()) {
        if (auto* label = dynamic_cast<UILabel*>(view.get()); label && label->tag() == -1)
            titles.push_back(label->text());
    }
    return titles;
}

std::shared_ptr<XMLNode> part(const std::string& header, std::vector<std::shared_ptr<XMLNode>> subParts = {})
{
    auto element = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("part"));
    element->dattributes().set("header", header);
    auto parts = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("parts"));
    parts->setParent(element);
    element->children().push_back(parts);
    for (auto& sub : subParts) {
        sub->setParent(parts);
        parts->children().push_back(sub);
    }
    return element;
}

void flip(UISwitch& switcher, bool on)
{
    switcher.setOn(on);
    switcher.sendActionsForControlEvents(UIControlEventValueChanged);
}

class LayerMergingPanel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.started()); }

    std::shared_ptr<CNLayersView> openPanel()
    {
        auto panel = alloc_init<CNLayersView>(&CNLayersView::initWithFrame, CGRectMake(0, 0, 300, 80));
        popover = presentPanelInPopover(*session.controller(), std::static_pointer_cast<UIView>(panel), 1, panel->frame().size);
        session.controller()->setLayerView(panel);
        session.host().advance(1.0);
        return panel;
    }
    // The picture alone: the panel's popover closed, the overlay left as it is.
    CGImageRef pictureWithoutPanel()
    {
        if (popover && !popover->willDismiss())
            popover->dismissAnimated(true);
        session.host().advance(1.0);
        return session.host().render();
    }

    MainScreenSession session { "main" };
    std::shared_ptr<CNPopoverView> popover;
};

} // namespace

TEST_F(LayerMergingPanel, ThreeLayerPartListsItsLevelsAndLaysOneOverThePicture)
{
    auto main = session.controller();
    auto& host = session.host();
    main->mainView()->goToPart("Head & Neck");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Head & Neck" && session.idle(); }, 15));
    {
        // On the base part with the base row dropped, no row is the current
        // level: every row is switchable, and still only one is on at a time.
        auto panel = openPanel();
        EXPECT_EQ(rowTitles(*panel), (std::vector<std::string> { "Head & Neck - L2", "Head & Neck - L3" }));
        EXPECT_FALSE(panel->indexOfBasePart());
        auto& switchers = *main->switchers();
        EXPECT_TRUE(switchers[0]->isOn());
        host.advance(0.6);
        flip(*switchers[1], true);
        EXPECT_FALSE(switchers[0]->isOn());
        EXPECT_FALSE(main->sliders()->at(0)->isEnabled());
        flip(*switchers[1], false);
        popover->dismissAnimated(false);
        host.advance(1.0);
    }
    main->mainView()->goToPart("Head & Neck - L2");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Head & Neck - L2" && session.idle(); }, 15));
    // Past the loading display that a new part's frames bring up; the frames
    // are made on threads, so wait for them rather than for a fixed time.
    host.advance(2.0);
    ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 30));
    auto before = host.render();
    host.writePNG(panelOutputFile("layers-before.png"));

    // The demo content drops the base part from the rows: first without it.
    auto dropping = openPanel();
    EXPECT_EQ(rowTitles(*dropping), (std::vector<std::string> { "Head & Neck - L2", "Head & Neck - L3" }));
    EXPECT_EQ(dropping->indexOfBasePart(), 0);
    EXPECT_TRUE(main->switchers()->at(1)->isOn()) << "the level after the current one is on by default";
    popover->dismissAnimated(false);
    flip(*main->switchers()->at(1), false);
    host.advance(1.0);

    Store::instance()->globalSettingsData()["firstZoominAnimated"] = "false";
    auto panel = openPanel();
    EXPECT_EQ(rowTitles(*panel), (std::vector<std::string> { "Head & Neck", "Head & Neck - L2", "Head & Neck - L3" }));
    EXPECT_EQ(panel->indexOfBasePart(), 1);
    auto& sliders = *main->sliders();
    auto& switchers = *main->switchers();
    ASSERT_EQ(switchers.size(), 3u);
    // The current level: on, not switchable, slider at 1; the base part is on by default.
    EXPECT_TRUE(switchers[1]->isOn());
    EXPECT_FALSE(switchers[1]->isEnabled());
    EXPECT_EQ(sliders[1]->value(), 1.0f);
    EXPECT_TRUE(switchers[0]->isOn());
    EXPECT_TRUE(sliders[0]->isEnabled());
    EXPECT_FALSE(switchers[2]->isOn());
    EXPECT_EQ(panel->frame().size.height, CGRectGetMinY(panel->applyButton()->frame()) + 30);
    auto overlay = main->additionalLayer();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->alpha(), 0.5);
    EXPECT_EQ(overlay->superview(), main->mainViewInScrollView().get());
    host.writePNG(panelOutputFile("layers-panel.png"));

    // The third level replaces the base part: one overlay at a time.
    host.advance(0.6);
    flip(*switchers[2], true);
    EXPECT_FALSE(switchers[0]->isOn());
    EXPECT_FALSE(sliders[0]->isEnabled());
    EXPECT_TRUE(sliders[2]->isEnabled());
    EXPECT_EQ(main->additionalLayer(), overlay);
    sliders[2]->setValue(0.8f);
    sliders[2]->sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.8f);

    auto merged = pictureWithoutPanel();
    host.writePNG(panelOutputFile("layers-merged.png"));
    EXPECT_GT(differingPixels(before, merged), 50) << "the overlay shows on the picture";

    // Switching the only other level off takes the overlay away: the picture
    // is as it was.
    flip(*switchers[2], false);
    host.advance(0.5);
    EXPECT_FALSE(overlay->superview());
    EXPECT_FALSE(sliders[2]->isEnabled());
    EXPECT_EQ(main->layers()->back()->alpha(), 1.0);
    ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 30));
    host.writePNG(panelOutputFile("layers-after.png"));
    // The overlay changes more than 50 pixels; under load the renderer's threads may still be
    // finishing the part's frames, which can touch a few pixels of the loading display.
    EXPECT_LT(differingPixels(before, host.render()), 30);
}

TEST_F(LayerMergingPanel, PartWithoutLayersHasOneRowAndNoOverlay)
{
    auto main = session.controller();
    main->mainView()->goToPart("Trunk");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Trunk" && session.idle(); }, 15));
    // The demo content drops the base part, which leaves no row at all.
    auto empty = openPanel();
    EXPECT_TRUE(rowTitles(*empty).empty());
    EXPECT_TRUE(main->switchers()->empty());
    popover->dismissAnimated(false);

    Store::instance()->globalSettingsData()["firstZoominAnimated"] = "false";
    auto panel = openPanel();
    EXPECT_EQ(rowTitles(*panel), std::vector<std::string> { "Trunk" });
    EXPECT_EQ(main->switchers()->size(), 1u);
    EXPECT_FALSE(main->additionalLayer());

    // Apply and Cancel hand the button to the main screen's side.
    UIButton* applied = nullptr;
    UIButton* cancelled = nullptr;
    panel->applyAction = [&](UIButton* button) { applied = button; };
    panel->cancelAction = [&](UIButton* button) { cancelled = button; };
    panel->applyButton()->sendActionsForControlEvents(UIControlEventTouchDown);
    EXPECT_NEAR(panel->applyButton()->alpha(), 0.6, 1e-6);
    panel->applyButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(applied, panel->applyButton().get());
    EXPECT_EQ(panel->applyButton()->alpha(), 1.0);
    panel->cancelButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(cancelled, panel->cancelButton().get());
}

TEST(LayerChain, NextHeaderCountsTheWholeNumber)
{
    struct Case {
        const char* header;
        const char* next;
    };
    const Case cases[] = {
        { "Knee", "Knee - L2" },
        { "Knee - L2", "Knee - L3" },
        { "Knee - L9", "Knee - L10" },
        { "Knee - L19", "Knee - L20" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CNLayersView::nextLayerHeader(c.header), c.next) << c.header;
}

TEST(LayerChain, ChainLooksInsideAColouredLayerAndStopsAtAGap)
{
    auto top = part("Top", { part("Top - L2 Colored", { part("Top - L2", { part("Top - L3"), part("Top - L5") }) }) });
    CNLayersView::Parts chain;
    CNLayersView::chainPartsFromRootToPart(top, chain);
    std::vector<std::string> headers;
    for (const auto& level : chain)
        headers.push_back(level->header().value_or(""));
    EXPECT_EQ(headers, (std::vector<std::string> { "Top", "Top - L2", "Top - L3" }));

    // With areas the chain follows each level's last sub-part, looking inside a coloured one.
    CNLayersView::Parts byArea;
    CNLayersView::areas_chainPartsFromRootToPart(top, byArea);
    headers.clear();
    for (const auto& level : byArea)
        headers.push_back(level->header().value_or(""));
    EXPECT_EQ(headers, (std::vector<std::string> { "Top", "Top - L2", "Top - L5" }));
}
