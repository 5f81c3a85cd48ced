/*
 * Checks a single tool tile, first alone and then inside a bar. The first tests read colours,
 * frames and icon pixels after a few state changes, with helpers that turn colours into whole
 * numbers so they compare exactly. The later ones press tiles in a bar and watch two things:
 * whether the main screen accepts touches, and which types the handler recorded. A press turns the
 * main screen's touches off, and each way of ending it has to turn them on again.
 */
#include "kit/toolbar/VTBarItem.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "ToolBarWorld.h"
#include "kit/toolbar/CVTBar.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"

namespace {

using RGBA = std::array<int, 4>;

// Red, green and blue are scaled to 255 but alpha to 100, so an opacity of 0.9 reads as 90.
// Rounding absorbs the small errors of fractions such as 40/255.
RGBA bytes(const CGColorRef& color)
{
    CGFloat r, g, b, a;
    UIColor(color).getRed(&r, &g, &b, &a);
    return { int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)), int(std::lround(a * 100)) };
}

RGBA bytes(const UIColorRef& color) { return bytes(color->CGColor()); }

enum class Icon { Plain, Lilac, Grey, Other };

// The icon's look, read at the middle of the first tool picture (a filled disc).
Icon iconLook(const VTBarItem& item)
{
    auto pixel = item.itemImage()->image()->CGImage()->pixelAt(15, 15);
    // Pixels carry alpha up to 255, unlike the percentages from bytes(), so an opaque pixel ends
    // in 255 here and an opaque colour in 100 below.
    RGBA seen { pixel.red, pixel.green, pixel.blue, pixel.alpha };
    if (seen == RGBA { 255, 255, 255, 255 })
        return Icon::Plain;
    if (seen == RGBA { 226, 206, 247, 255 })
        return Icon::Lilac;
    if (seen == RGBA { 113, 110, 108, 255 })
        return Icon::Grey;
    // An unexpected colour gets its own value, so it fails the comparison instead of passing for
    // one of the known looks.
    return Icon::Other;
}

const RGBA normalBackground { 40, 39, 39, 90 };
const RGBA pressedBackground { 0, 0, 0, 90 };
const RGBA normalBorder { 115, 114, 114, 100 };
const RGBA blueBorder { 147, 150, 247, 100 };
const RGBA white { 255, 255, 255, 100 };
const RGBA darkGrey { 85, 85, 85, 100 };

class ToolBarItem : public ToolBarWorld {
protected:
    // Makes a tile that belongs to no bar or window, so nothing but the test's own calls changes
    // its state.
    std::shared_ptr<VTBarItem> tile()
    {
        auto item = alloc<VTBarItem>();
        item->initWithTitle("Pins", UIImage::imageNamed(icons_[0]));
        item->setFrame(CGRectMake(0, 0, 65, 57));
        return item;
    }
};

}

TEST_F(ToolBarItem, BuildsTheTileWithIconAndCaption)
{
    auto item = tile();
    EXPECT_EQ(bytes(item->backgroundColor()), normalBackground);
    EXPECT_EQ(item->layer()->borderWidth(), 1);
    EXPECT_EQ(item->layer()->cornerRadius(), 5);
    EXPECT_EQ(bytes(item->layer()->borderColor()), normalBorder);
    // The icon keeps its own width of 30 and is centred in the tile: (65 - 30) / 2 = 17.5. Its
    // area ends at 2 + 43 = 45, two points below the caption's top edge at 43.
    EXPECT_EQ(item->itemImage()->frame(), CGRectMake(17.5, 2, 30, 43));
    EXPECT_EQ(item->itemImage()->contentMode(), UIViewContentModeCenter);
    EXPECT_EQ(iconLook(*item), Icon::Plain);
    EXPECT_EQ(item->itemTitle()->frame(), CGRectMake(0, 43, 65, 12));
    EXPECT_EQ(item->itemTitle()->text(), "Pins");
    EXPECT_EQ(item->itemTitle()->font()->pointSize(), 9);
    EXPECT_EQ(item->itemTitle()->textAlignment(), NSTextAlignmentCenter);
    EXPECT_EQ(bytes(item->itemTitle()->textColor()), white);
    EXPECT_EQ(item->type(), 0);

    // A picture wider than the tile overhangs it equally on both sides.
    UIGraphicsBeginImageContext(CGSizeMake(80, 20));
    // Nothing is drawn, since the frame depends on the picture's size and not on its content.
    UIImageRef wide = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    auto overhanging = alloc<VTBarItem>();
    overhanging->initWithTitle("Wide", wide);
    // This tile was given no frame, so the width of 65 comes from the initialiser: (65 - 80) / 2 =
    // -7.5.
    EXPECT_EQ(overhanging->itemImage()->frame(), CGRectMake(-7.5, 2, 80, 43));
}

TEST_F(ToolBarItem, LooksFollowTheStatesAndTheKeptHighlight)
{
    struct Case {
        const char* name;
        std::function<void(VTBarItem&)> steps;
        RGBA background, border;
        Icon icon;
        RGBA caption;
    };
    // The setters redraw different parts, so the order of steps matters. Selecting touches the
    // border alone, and the icon turns lilac only when a later setHighlighted call redraws it. The
    // kept flag draws nothing by itself, but the next setHighlighted or setEnabled call takes it
    // into account: a tile disabled with the flag set looks pressed, and its dark caption alone
    // shows that it is disabled.
    const Case cases[] = {
        { "untouched after an unhighlight", [](VTBarItem& t) { t.setHighlighted(false); }, normalBackground, normalBorder, Icon::Plain, white },
        { "highlighted", [](VTBarItem& t) { t.setHighlighted(true); }, pressedBackground, blueBorder, Icon::Lilac, white },
        { "selected and not highlighted", [](VTBarItem& t) { t.setSelected(true); t.setHighlighted(false); }, normalBackground, blueBorder, Icon::Lilac, white },
        { "selected changes only the border", [](VTBarItem& t) { t.setSelected(true); }, normalBackground, blueBorder, Icon::Plain, white },
        { "kept highlighted past the lift", [](VTBarItem& t) { t.setIgnoreUnselect(true); t.setHighlighted(false); }, pressedBackground, blueBorder, Icon::Lilac, white },
        { "disabled", [](VTBarItem& t) { t.setEnabled(false); }, normalBackground, normalBorder, Icon::Grey, darkGrey },
        { "disabled while kept highlighted", [](VTBarItem& t) { t.setIgnoreUnselect(true); t.setEnabled(false); }, pressedBackground, blueBorder, Icon::Lilac, darkGrey },
        { "disabled then unhighlighted", [](VTBarItem& t) { t.setEnabled(false); t.setHighlighted(false); }, normalBackground, normalBorder, Icon::Grey, darkGrey },
        { "enabled again", [](VTBarItem& t) { t.setEnabled(false); t.setEnabled(true); }, normalBackground, normalBorder, Icon::Plain, white },
        { "setting the kept highlight alone changes nothing", [](VTBarItem& t) { t.setIgnoreUnselect(true); }, normalBackground, normalBorder, Icon::Plain, white },
    };
    for (const Case& c : cases) {
        // A new tile for each case, because earlier steps leave flags behind that would change the
        // next look.
        auto item = tile();
        c.steps(*item);
        EXPECT_EQ(bytes(item->backgroundColor()), c.background) << c.name;
        EXPECT_EQ(bytes(item->layer()->borderColor()), c.border) << c.name;
        EXPECT_EQ(iconLook(*item), c.icon) << c.name;
        EXPECT_EQ(bytes(item->itemTitle()->textColor()), c.caption) << c.name;
    }
}

TEST_F(ToolBarItem, OverlayFillsTheShapeAndNothingElse)
{
    UIImageRef icon = UIImage::imageNamed(icons_[0]);
    struct Case {
        int type;
        CGImage::Pixel inside;
    };
    for (const Case& c : { Case { kVTBarItemOverlayHighlight, { 226, 206, 247, 255 } }, Case { kVTBarItemOverlayDisabled, { 113, 110, 108, 255 } } }) {
        UIImageRef tinted = VTBarItem::changeImageColorOverlay(icon, c.type);
        ASSERT_TRUE(tinted);
        EXPECT_EQ(tinted->size(), icon->size());
        // Upright: the disc's top edge stays at the top.
        EXPECT_EQ(tinted->CGImage()->pixelAt(15, 15), c.inside) << c.type;
        // Near the top of the disc, so the tint has to cover the shape and not just its middle.
        // The two corner points below lie outside it and must stay clear.
        EXPECT_EQ(tinted->CGImage()->pixelAt(15, 6), c.inside) << c.type;
        EXPECT_EQ(tinted->CGImage()->pixelAt(1, 1).alpha, 0) << c.type;
        EXPECT_EQ(tinted->CGImage()->pixelAt(28, 28).alpha, 0) << c.type;
    }
    // A half-filled picture keeps which half is filled.
    UIGraphicsBeginImageContext(CGSizeMake(10, 10));
    CGContextSetRGBFillColor(UIGraphicsGetCurrentContext(), 0.2, 0.3, 0.4, 1);
    // Fills rows 0 to 4 of ten. Row 2 must then be opaque and row 8 clear; an upside-down result
    // would swap the two.
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 10, 5));
    UIImageRef topHalf = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    UIImageRef tinted = VTBarItem::changeImageColorOverlay(topHalf, kVTBarItemOverlayHighlight);
    EXPECT_EQ(tinted->CGImage()->pixelAt(5, 2).alpha, 255);
    EXPECT_EQ(tinted->CGImage()->pixelAt(5, 8).alpha, 0);
    EXPECT_FALSE(VTBarItem::changeImageColorOverlay(nullptr, kVTBarItemOverlayHighlight));
}

TEST_F(ToolBarItem, EveryEndingOfAPressMakesTheMainScreenTouchableAgain)
{
    struct Case {
        const char* name;
        std::function<void(HeadlessHost&, CVTBar&)> end;
        std::vector<int32_t> reported;
    };
    // The first tile in a bar of four. It sits 77 lower than in a bar of six, whose first centre
    // is at 47: the bar is centred, so two tiles fewer move its start down by one tile step.
    const CGPoint firstTile { 272, 124 };
    const Case cases[] = {
        { "lifted inside", [](HeadlessHost& h, CVTBar&) { h.touchUp(); }, { 0 } },
        { "lifted outside", [](HeadlessHost& h, CVTBar&) { h.touchMove({ 40, 400 }); h.touchUp(); }, {} },
        { "cancelled", [](HeadlessHost& h, CVTBar&) { h.touchCancel(); }, {} },
        { "tile removed while pressed", [](HeadlessHost& h, CVTBar& bar) {
             bar.removeItemAtIndex(0, true);
             h.advance(0.5);
             EXPECT_EQ(bar.numberOfItems(), 3);
         }, {} },
    };
    for (const Case& c : cases) {
        auto bar = makeBar(4);
        // Set by hand so that the check after the touch can see the press clear it.
        bar->items()[0]->setIgnoreUnselect(true);
        host_.touchDown(firstTile);
        EXPECT_FALSE(mainScreenTouchable()) << c.name;
        EXPECT_FALSE(bar->items()[0]->ignoreUnselect()) << c.name << ": a press ends the kept highlight";
        c.end(host_, *bar);
        EXPECT_TRUE(mainScreenTouchable()) << c.name;
        // In the first three cases the touch has already ended, and a further lift must change
        // nothing. In the removal case the finger is still down, so this is the real lift,
        // arriving after its tile has gone.
        host_.touchUp();
        host_.advance(1);
        EXPECT_TRUE(mainScreenTouchable()) << c.name;
        EXPECT_EQ(handler_->tapped, c.reported) << c.name;
        // The handler and the screen are shared by all cases: old taps would count towards the
        // next case, and an old bar would lie in the same place as the new one.
        handler_->tapped.clear();
        bar->removeFromSuperview();
    }
}

TEST_F(ToolBarItem, ATapReachesOnlyATargetThatAnswersTheAction)
{
    auto bar = makeBar(4);
    // The third tile, at 124 + 154 = 278.
    host_.tap({ 272, 124 + 77 * 2 });
    EXPECT_EQ(handler_->tapped, std::vector<int32_t>({ 2 }));

    // A target of another class, then none: the screen is freed all the same.
    auto stranger = alloc_init<NSObject>();
    // The action is still a ToolHandler method, which a plain NSObject doesn't have. The tap must
    // therefore be dropped without a call, while the press still frees the screen.
    bar->setTarget(stranger);
    host_.advance(1);
    host_.tap({ 272, 124 });
    EXPECT_TRUE(mainScreenTouchable());
    bar->setTarget(nullptr);
    host_.advance(1);
    host_.tap({ 272, 124 });
    EXPECT_TRUE(mainScreenTouchable());
    // The list still holds the first tap alone, so neither of the later two reached the old
    // handler.
    EXPECT_EQ(handler_->tapped, std::vector<int32_t>({ 2 }));
}

TEST_F(ToolBarItem, TheMainScreenStaysDeafUntilTheLastOfTwoPressesEnds)
{
    // Inside the main screen a press makes the other tiles deaf too; a bar
    // laid over the screen can have two tiles held at once.
    auto bar = makeBar(4);
    // Adding the bar to the window takes it out of the main view. Switching off the main view's
    // touches then no longer reaches the tiles, and a second press can begin.
    host_.window().addSubview(bar);
    bar->updatePosition(true);
    host_.touchDown({ 272, 124 }, 0);
    // The last argument tells the fingers apart, so each can be lifted separately.
    host_.touchDown({ 272, 124 + 77 }, 1);
    EXPECT_FALSE(mainScreenTouchable());
    // The presses have to be counted: a simple on/off switch would free the screen at this first
    // lift.
    host_.touchUp(0);
    EXPECT_FALSE(mainScreenTouchable()) << "the second tile is still held";
    host_.touchUp(1);
    EXPECT_TRUE(mainScreenTouchable());
    EXPECT_EQ(handler_->tapped, std::vector<int32_t>({ 0, 1 }));
}
