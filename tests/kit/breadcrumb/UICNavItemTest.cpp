/*
 * Checks a single breadcrumb item apart from its bar: its text, width, dots, chevron and the
 * messages to its delegate. Setting a node or calling update asks the delegate whether the view
 * name goes before the header, then sizes the item to its text; the size notice is sent when the
 * name is shown. ItemListener takes snapshots inside the size and removal notices, so the order of
 * steps within a call is checked as well as its result. The view name comes from Logic, which the
 * fixture resets around each test.
 */
#include "kit/breadcrumb/UICNavItem.h"

#include <gtest/gtest.h>

#include "BreadcrumbWorld.h"
#include "content/Logic.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"

namespace {

class BreadcrumbItem : public BreadcrumbWorld {
protected:
    // The item starts zero wide and gets its width from the text once a node is set. The delegate
    // goes in first because setObject already consults it.
    std::shared_ptr<UICNavItem> titleItem(const std::shared_ptr<NSObject>& delegate)
    {
        auto item = alloc<UICNavItem>();
        item->initWithFrame(CGRectMake(0, 0, 0, 30), UICNavItemTypeTitle);
        item->setDelegate(delegate);
        item->setArrowWidth(8);
        item->setLabelOffsetX(-2);
        return item;
    }

    std::shared_ptr<UICNavItem> homeItem()
    {
        auto item = alloc<UICNavItem>();
        item->initWithFrame(CGRectMake(0, 0, 40, 30), UICNavItemTypeHome);
        item->setArrowWidth(8);
        return item;
    }
};

// Takes the first point of each element whatever its type. For moves and lines that is the end
// point; for a curve it would be a control point, so this suits straight outlines.
std::vector<CGPoint> points(const CGPathRef& path)
{
    std::vector<CGPoint> seen;
    for (auto& element : path->elements())
        seen.push_back(element.points[0]);
    return seen;
}

}

TEST_F(BreadcrumbItem, TitleTakesTheViewNameWhenAskedAndSizesItself)
{
    auto listener = alloc_init<ItemListener>();
    auto item = titleItem(listener);
    auto heart = part("Heart");
    EXPECT_TRUE(item->isDotted()) << "a fresh item is zero wide";

    item->setObject(heart);
    EXPECT_EQ(item->label()->text(), "Anterior: Heart");
    CGFloat width = titleWidth("Anterior: Heart");
    EXPECT_DOUBLE_EQ(item->frame().size.width, width);
    EXPECT_EQ(item->label()->frame(), CGRectMake(-2, 0, width, 30));
    EXPECT_EQ(listener->heard, std::vector<std::string>({ "size" }));
    EXPECT_DOUBLE_EQ(listener->widthWhenTold, width) << "told after the width changed";
    EXPECT_EQ(listener->objectWhenTold, nullptr) << "the node is kept only after the notice";
    EXPECT_EQ(item->object(), heart);
    EXPECT_FALSE(item->isDotted());

    // Another view shown, and a delegate that says no: the header alone, no notice.
    Logic::center()->setCurrentExactView("Lat. Superior");
    listener->insertSubtitle = false;
    listener->heard.clear();
    item->update();
    EXPECT_EQ(item->label()->text(), "Heart");
    EXPECT_DOUBLE_EQ(item->frame().size.width, titleWidth("Heart"));
    EXPECT_TRUE(listener->heard.empty());

    // No node, or no header: an empty title of the offset plus 20.
    item->setObject(nullptr);
    EXPECT_EQ(item->label()->text(), "");
    // With no text to measure, the width is the offset of -2 plus 20.
    EXPECT_DOUBLE_EQ(item->frame().size.width, 18);
}

TEST_F(BreadcrumbItem, ADelegateWithoutTheProtocolHearsNothing)
{
    auto stranger = alloc_init<NSObject>();
    auto item = titleItem(stranger);
    host_.window().addSubview(item);
    auto heart = part("Heart");
    item->setObject(heart);
    // The node is kept although the delegate cannot answer the subtitle question; only the text
    // and the width are left alone.
    EXPECT_EQ(item->object(), heart);
    EXPECT_EQ(item->label()->text(), "");
    EXPECT_EQ(item->frame().size.width, 0);
    item->removeFromSuperview();
    EXPECT_EQ(item->superview(), nullptr);

    // A conforming one hears the removal while the item is still in place.
    auto listener = alloc_init<ItemListener>();
    item->setDelegate(listener);
    host_.window().addSubview(item);
    // The item now covers x 100 to 180 and y 100 to 130, so the tap lands in its centre.
    item->setFrame(CGRectMake(100, 100, 80, 30));
    host_.tap({ 140, 115 });
    item->removeFromSuperview();
    EXPECT_EQ(listener->heard, std::vector<std::string>({ "selected", "remove" }));
    EXPECT_TRUE(listener->inSuperviewWhenTold);
}

TEST_F(BreadcrumbItem, SetTitleReplacesOnlyTheViewName)
{
    struct Case {
        const char* name;
        std::string header;
        bool prefixed;
        std::string expected;
    };
    // The cut is made at the first ": " only. "Anterior: Aorta: arch" becomes "Lateral: Aorta:
    // arch", so a header with its own separator survives whole. A title without a separator gets
    // the new name put in front.
    const Case cases[] = {
        { "prefixed title", "Heart", true, "Lateral: Heart" },
        { "title without the separator", "Heart", false, "Lateral: Heart" },
        { "header holding the separator", "Aorta: arch", true, "Lateral: Aorta: arch" },
    };
    for (const Case& c : cases) {
        auto listener = alloc_init<ItemListener>();
        listener->insertSubtitle = c.prefixed;
        auto item = titleItem(listener);
        item->setObject(part(c.header));
        // Changing the view name does not measure the text again, so the width from setObject must
        // still stand even when the new name is shorter or longer.
        CGFloat width = item->frame().size.width;
        item->setTitle("Lateral");
        EXPECT_EQ(item->label()->text(), c.expected) << c.name;
        EXPECT_EQ(item->title(), c.expected) << c.name;
        EXPECT_EQ(item->frame().size.width, width) << c.name;
    }
    // A home item ignores setTitle. Its title is the node's "title" attribute, not the header, and
    // is nullopt while there is no node.
    auto home = homeItem();
    home->setTitle("Lateral");
    EXPECT_EQ(home->title(), std::nullopt);
    home->setObject(part("Body"));
    EXPECT_EQ(home->title(), "Body title");
}

TEST_F(BreadcrumbItem, DotsStandInForTheTitle)
{
    auto listener = alloc_init<ItemListener>();
    auto item = titleItem(listener);
    item->setObject(part("Heart"));
    item->showDots(true);
    EXPECT_TRUE(item->isDotted());
    EXPECT_EQ(item->dots()->alpha(), 1);
    EXPECT_EQ(item->label()->alpha(), 0);
    EXPECT_DOUBLE_EQ(item->dotsSize(), dotsWidth());
    // The dots label sits at one and a half times the truncated offset.
    item->setFrame(CGRectMake(0, 0, 50, 30));
    EXPECT_EQ(item->dots()->frame(), CGRectMake(-3, 0, 50, 30));
    // An update brings the title back, so whoever folds an item must call showDots after the
    // update, not before it.
    item->update();
    EXPECT_FALSE(item->isDotted());
    EXPECT_EQ(item->label()->alpha(), 1);
}

TEST_F(BreadcrumbItem, ChevronFollowsTheFrameTheFlagAndTheState)
{
    auto listener = alloc_init<ItemListener>();
    auto item = titleItem(listener);
    item->setArrowVisible(true);
    item->setFrame(CGRectMake(0, 0, 100, 30));
    // The chevron stands one point inside the frame and is arrowWidth wide. For width 100 and
    // arrow width 8, the tip is at 100 - 1 = 99 and the back at 99 - 8 = 91; y runs from 1 to 30 -
    // 1 = 29.
    EXPECT_EQ(points(item->arrow()->path()), std::vector<CGPoint>({ { 91, 1 }, { 99, 15 }, { 91, 29 } }));
    item->setFrame(CGRectMake(0, 0, 100, 31));
    // Half of 31 is 15.5, and the tip's height is cut to 15 so that it stays on a whole point.
    EXPECT_EQ(points(item->arrow()->path())[1], CGPointMake(99, 15));
    EXPECT_EQ(item->arrow()->opacity(), 1);
    // The path change is animated, and the animation is found on the layer by its key.
    auto keys = item->arrow()->animationKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "new_path"), keys.end());

    item->setEnabled(false);
    EXPECT_FLOAT_EQ(float(item->alpha()), 0.6f);
    EXPECT_FLOAT_EQ(item->arrow()->opacity(), 0.4f);
    EXPECT_FALSE(item->isEnabled());
    // At 0.4 neither a show nor a hide redraws; both record the flag.
    item->setArrowVisible(true);
    EXPECT_FLOAT_EQ(item->arrow()->opacity(), 0.4f);
    item->setArrowVisible(false);
    EXPECT_FLOAT_EQ(item->arrow()->opacity(), 0.4f);
    EXPECT_FALSE(item->isArrowRight());
    item->setArrowVisible(true);
    // Setting an unchanged frame still counts as a frame change for the chevron, which leaves 0.4
    // for the item's own alpha of 0.6.
    item->setFrame(item->frame());
    EXPECT_FLOAT_EQ(item->arrow()->opacity(), 0.6f) << "a frame change shows the chevron at the item's alpha";
    item->setEnabled(true);
    EXPECT_EQ(item->alpha(), 1);
    EXPECT_EQ(item->arrow()->opacity(), 0);

    auto home = homeItem();
    EXPECT_EQ(home->image()->image(), UIImage::imageNamed("home.png"));
    // Showing the chevron widens a home item by arrowWidth, 40 + 8 = 48, and hiding it takes the 8
    // off again. Both happen only when the flag really changes; otherwise repeated calls would
    // make the item grow or shrink each time.
    home->setArrowVisible(true);
    EXPECT_EQ(home->frame().size.width, 48);
    EXPECT_EQ(home->arrow()->opacity(), 1);
    EXPECT_EQ(points(home->arrow()->path())[0], CGPointMake(39, 1));
    home->setArrowVisible(true);
    EXPECT_EQ(home->frame().size.width, 48);
    home->setArrowVisible(false);
    EXPECT_EQ(home->frame().size.width, 40);
    EXPECT_EQ(home->arrow()->opacity(), 0);
    home->setArrowVisible(false);
    EXPECT_EQ(home->frame().size.width, 40);
}

TEST_F(BreadcrumbItem, EachLabelOffsetWidensTheLabelsAgain)
{
    // Each call widens both labels by the negated offset, even when the offset is the one already
    // set: 100 + 2 = 102, then 104. The x position does not add up and stays at -2. Code that
    // wants the labels widened once must set the offset once.
    auto item = alloc<UICNavItem>();
    item->initWithFrame(CGRectMake(0, 0, 100, 30), UICNavItemTypeTitle);
    item->setLabelOffsetX(-2);
    EXPECT_EQ(item->label()->frame(), CGRectMake(-2, 0, 102, 30));
    EXPECT_EQ(item->dots()->frame(), CGRectMake(-2, 0, 102, 30));
    item->setLabelOffsetX(-2);
    EXPECT_EQ(item->label()->frame(), CGRectMake(-2, 0, 104, 30));
    EXPECT_EQ(item->labelOffsetX(), -2);
}
