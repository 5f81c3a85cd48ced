/*
 * Checks a vertical bar of tiles: where its column lies, how tiles come and go, and which touches
 * it keeps. Tests build bars with makeBar, change them, move a simulated clock with host_.advance,
 * and compare model values, which are final early, with presentation values, which follow the
 * animation. A removal finishes only as the clock moves, so the order of advances and checks
 * matters. Tiles are 57 high and 77 apart, so n of them make a column 77 * n - 20 high, centred on
 * the superview.
 */
#include "kit/toolbar/VTBar.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ToolBarWorld.h"
#include "kit/toolbar/CVTBar.h"
#include "kit/toolbar/VTBarItem.h"
#include "platform/graphics/UIImage.h"
#include "support/TestPaths.h"

namespace {

class VerticalToolBar : public ToolBarWorld {
protected:
    std::shared_ptr<VTBarItem> newTile(int32_t type)
    {
        auto item = alloc<VTBarItem>();
        // The icon index wraps round, so types such as 8 or 9 get a picture however few icons
        // there are; icons_ must not be empty.
        item->initWithTitle("New", UIImage::imageNamed(icons_[size_t(type) % icons_.size()]));
        item->setType(type);
        return item;
    }

    std::vector<int32_t> types(const VTBar& bar)
    {
        std::vector<int32_t> seen;
        for (auto& item : bar.items())
            seen.push_back(item->type());
        return seen;
    }

    // Every tile in its slot, whole and shown, and nothing else on the bar.
    void expectSettled(const VTBar& bar, const char* name)
    {
        // A tile dropped from the list but still a subview makes the counts differ. The assertion
        // ends only this helper, so the calling test goes on.
        ASSERT_EQ(bar.subviews().size(), bar.items().size()) << name;
        for (size_t i = 0; i < bar.items().size(); ++i) {
            auto& item = bar.items()[i];
            EXPECT_EQ(item->superview(), &bar) << name << " tile " << i;
            // Presentation values are what is on screen now; the model frame would already look
            // right in the middle of an animation.
            EXPECT_EQ(item->presentationFrame(), CGRectMake(0, 77 * CGFloat(i), 65, 57)) << name << " tile " << i;
            EXPECT_EQ(item->presentationAlpha(), 1) << name << " tile " << i;
        }
        EXPECT_EQ(bar.frame().size.height, 77 * CGFloat(bar.items().size()) - 20) << name;
    }
};

}

TEST_F(VerticalToolBar, LaysTheColumnOutAtTheRightEdge)
{
    struct Case {
        const char* name;
        int tiles;
        bool unswapped;
        CGRect frame;
    };
    // Four tiles are 288 high, so the top is 240 - 144 = 96. Seven are 519 high, and 240 - 259.5 =
    // -19.5 becomes -19: fractions are cut towards zero, not rounded down. The left edge is the
    // width less 80. The swapped case takes 480 as width and 320 as height, giving 400 and 160 -
    // 144 = 16.
    const Case cases[] = {
        { "four tiles", 4, true, CGRectMake(240, 96, 65, 288) },
        { "three tiles drop the half point", 3, true, CGRectMake(240, 134, 65, 211) },
        { "seven tiles overflow upwards", 7, true, CGRectMake(240, -19, 65, 519) },
        { "swapped sides", 4, false, CGRectMake(400, 16, 65, 288) },
    };
    auto room = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 320.7, 480.9));
    for (const Case& c : cases) {
        auto bar = makeBar(c.tiles);
        room->addSubview(bar);
        // The bar has to be in the room before this call, because its position is worked out from
        // the superview's size.
        bar->updatePosition(c.unswapped);
        EXPECT_EQ(bar->frame(), c.frame) << c.name;
        for (int i = 0; i < c.tiles; ++i) {
            EXPECT_EQ(bar->items()[size_t(i)]->frame(), CGRectMake(0, 77 * i, 65, 57)) << c.name;
            EXPECT_EQ(bar->items()[size_t(i)]->type(), i) << c.name;
            EXPECT_EQ(bar->items()[size_t(i)]->owner(), bar) << c.name;
        }
        bar->removeFromSuperview();
    }

    // Before it has a superview the bar is laid out against nothing.
    auto loose = alloc_init<VTBar>(&VTBar::initWithItemsTitles, std::vector<std::string> { "a", "b", "c", "d" }, icons_);
    EXPECT_EQ(loose->frame(), CGRectMake(-80, -144, 65, 288));
    EXPECT_EQ(loose->items()[3]->frame(), CGRectMake(0, 231, 65, 57));
    EXPECT_FALSE(loose->isMultipleTouchEnabled());
    EXPECT_EQ(loose->methodOfInsertRemoveItem(), kVTBarInsertRemoveFade);

    // No tiles: the rule's (240, 250, 65, -20), which the view keeps in its
    // standard form, and nothing to show.
    auto empty = makeBar(0);
    room->addSubview(empty);
    empty->updatePosition(true);
    EXPECT_EQ(empty->frame(), CGRectStandardize(CGRectMake(240, 250, 65, -20)));
    EXPECT_TRUE(empty->subviews().empty());
}

TEST_F(VerticalToolBar, TilesFadeAndSlideInWhileTheOthersMakeRoom)
{
    for (int32_t method : { kVTBarInsertRemoveFade, kVTBarInsertRemoveSlide }) {
        auto bar = makeBar(3);
        bar->setMethodOfInsertRemoveItem(method);
        auto tile = newTile(9);
        bar->insertItem(tile, 1, true);
        EXPECT_EQ(types(*bar), std::vector<int32_t>({ 0, 9, 1, 2 }));
        EXPECT_EQ(tile->owner(), bar);
        // The model is final at once; the later tiles move down during the first 0.4 s.
        EXPECT_EQ(bar->items()[2]->frame().origin.y, 154);
        EXPECT_EQ(bar->frame(), CGRectMake(240, 96, 65, 288));
        host_.advance(0.2);
        // The tile of type 1 goes from 77 to 154 in 0.4 s, so at 0.2 s it is halfway, at 115.5.
        EXPECT_NEAR(bar->items()[2]->presentationFrame().origin.y, 77 + 38.5, 0.5);
        host_.advance(0.3);
        // At 0.5 s the others have made room and the new tile has only begun to come in: a fade
        // shows as low alpha in the final place, a slide as full alpha still far to the right.
        if (method == kVTBarInsertRemoveFade) {
            EXPECT_LT(tile->presentationAlpha(), 0.5);
            EXPECT_EQ(tile->presentationFrame().origin.x, 0);
        } else {
            EXPECT_EQ(tile->presentationAlpha(), 1);
            EXPECT_GT(tile->presentationFrame().origin.x, 50);
        }
        host_.advance(0.5);
        expectSettled(*bar, method == kVTBarInsertRemoveFade ? "fade" : "slide");
        bar->removeFromSuperview();
    }
}

TEST_F(VerticalToolBar, ARemovedTileStaysListedUntilItHasGone)
{
    for (bool animated : { true, false }) {
        auto bar = makeBar(4);
        auto leaving = bar->items()[1];
        bar->removeItemAtIndex(1, animated);
        // Even without animation the tile stays listed until the clock moves on, so the new count
        // can't be relied on straight after the call.
        EXPECT_EQ(bar->numberOfItems(), 4);
        EXPECT_EQ(leaving->superview(), bar.get());
        if (animated) {
            host_.advance(0.2);
            EXPECT_NEAR(leaving->presentationAlpha(), 0.5, 0.1);
            EXPECT_EQ(bar->numberOfItems(), 4);
        }
        host_.advance(0.3);
        EXPECT_EQ(types(*bar), std::vector<int32_t>({ 0, 2, 3 }));
        EXPECT_EQ(leaving->superview(), nullptr);
        host_.advance(0.5);
        expectSettled(*bar, animated ? "animated" : "at once");
        EXPECT_EQ(bar->frame(), CGRectMake(240, 134, 65, 211));
        bar->removeFromSuperview();
    }
}

TEST_F(VerticalToolBar, OverlappingInsertsAndRemovalsEndInTheRightOrder)
{
    struct Case {
        const char* name;
        int32_t method;
        std::function<void(CVTBar&)> steps;
        std::vector<int32_t> result;
    };
    const Case cases[] = {
        { "insert above a fading tile", kVTBarInsertRemoveFade, [this](CVTBar& bar) {
             // The leaving tile, type 2, shifts from index 2 to 3 when type 8 goes in at 0.
             // Dropping whatever stands at the old index would take out type 1, so the removal has
             // to follow the tile itself.
             bar.removeItemAtIndex(2, true);
             host_.advance(0.1);
             bar.insertItem(newTile(8), 0, true);
         }, { 8, 0, 1, 3 } },
        { "insert below a sliding tile", kVTBarInsertRemoveSlide, [this](CVTBar& bar) {
             bar.removeItemAtIndex(1, true);
             host_.advance(0.1);
             // Index 4 is valid because the leaving tile is still listed: with four entries, 4
             // means the end.
             bar.insertItem(newTile(8), 4, true);
         }, { 0, 2, 3, 8 } },
        { "insert above a sliding tile", kVTBarInsertRemoveSlide, [this](CVTBar& bar) {
             bar.removeItemAtIndex(3, true);
             host_.advance(0.2);
             bar.insertItem(newTile(8), 1, true);
         }, { 0, 8, 1, 2 } },
        { "two removals, the second during the first", kVTBarInsertRemoveFade, [this](CVTBar& bar) {
             bar.removeItemAtIndex(0, true);
             host_.advance(0.2);
             // Type 0 is still listed at 0.2 s, so index 3 names type 3 and not a place past the
             // end.
             bar.removeItemAtIndex(3, true);
         }, { 1, 2 } },
        { "the same leaving tile asked for twice", kVTBarInsertRemoveSlide, [this](CVTBar& bar) {
             bar.removeItemAtIndex(1, true);
             host_.advance(0.1);
             bar.removeItemAtIndex(1, true);
         }, { 0, 2, 3 } },
        { "a removal of a tile still coming in", kVTBarInsertRemoveFade, [this](CVTBar& bar) {
             bar.insertItem(newTile(8), 2, true);
             host_.advance(0.5);
             bar.removeItemAtIndex(2, true);
         }, { 0, 1, 2, 3 } },
    };
    for (const Case& c : cases) {
        auto bar = makeBar(4);
        bar->setMethodOfInsertRemoveItem(c.method);
        c.steps(*bar);
        host_.advance(2);
        EXPECT_EQ(types(*bar), c.result) << c.name;
        expectSettled(*bar, c.name);
        bar->removeFromSuperview();
    }
}

TEST_F(VerticalToolBar, OtherMethodsOnlyAddTheTile)
{
    auto bar = makeBar(2);
    // Method 0 is neither fade nor slide: the insert only links the tile to the bar, leaving both
    // frames as they were, and the removal further down does nothing.
    bar->setMethodOfInsertRemoveItem(0);
    CGRect before = bar->frame();
    auto tile = newTile(5);
    bar->insertItem(tile, 2, true);
    EXPECT_EQ(bar->numberOfItems(), 3);
    EXPECT_EQ(tile->owner(), bar);
    EXPECT_EQ(tile->superview(), bar.get());
    EXPECT_EQ(tile->frame(), CGRectZero);
    EXPECT_EQ(bar->frame(), before);
    bar->removeItemAtIndex(0, true);
    host_.advance(1);
    EXPECT_EQ(bar->numberOfItems(), 3);

    // Out-of-range indexes are ignored rather than trusted.
    bar->setMethodOfInsertRemoveItem(kVTBarInsertRemoveFade);
    bar->insertItem(newTile(6), 7, false);
    bar->insertItem(newTile(6), -1, false);
    // With three tiles listed, 3 is the first index past the end for a removal, though an insert
    // could still use it to append.
    bar->removeItemAtIndex(3, false);
    bar->removeItemAtIndex(-1, false);
    bar->enableItem(false, 9);
    host_.advance(1);
    EXPECT_EQ(bar->numberOfItems(), 3);
    bar->enableItem(false, 1);
    EXPECT_FALSE(bar->items()[1]->isEnabled());
}

TEST_F(VerticalToolBar, TouchesBetweenTilesStopAtTheBar)
{
    auto bar = makeBar(3);
    struct Recorder : UIView {
        void touchesBegan(const UITouchSet&, UIEvent*) override { ++began; }
        int began { 0 };
    };
    auto under = alloc_init<Recorder>(&Recorder::initWithFrame, CGRectMake(0, 0, 320, 480));
    mainView().insertSubview(under, 0);
    // Tile 0 ends at y 134 + 57 = 191 and tile 1 begins at 211, so y 201 falls in the gap between
    // them.
    host_.tap({ 272, 134 + 57 + 10 });
    EXPECT_EQ(under->began, 0);
    EXPECT_TRUE(handler_->tapped.empty());
    host_.advance(1);
    // A tap clear of the bar shows that the view behind does receive touches, which gives the zero
    // above its meaning.
    host_.tap({ 100, 100 });
    EXPECT_EQ(under->began, 1);
}

TEST_F(VerticalToolBar, ABarWithoutTilesTakesNoTouches)
{
    struct Recorder : UIView {
        void touchesBegan(const UITouchSet&, UIEvent*) override { ++began; }
        int began { 0 };
    };
    auto under = alloc_init<Recorder>(&Recorder::initWithFrame, CGRectMake(0, 0, 320, 480));
    mainView().insertSubview(under, 0);
    auto bar = makeBar(1);
    bar->removeItemAtIndex(0, false);
    host_.advance(1);
    ASSERT_EQ(bar->numberOfItems(), 0);
    // The rule gives the empty bar a height of -20: a strip around y 240.
    for (CGFloat y : { 231.0, 240.0, 249.0 }) {
        // In standard form the empty bar covers y 230 to 250, so all three taps land within its
        // frame and still have to reach the view behind.
        host_.tap({ 272, y });
        host_.advance(1);
    }
    EXPECT_EQ(under->began, 3);
    EXPECT_TRUE(handler_->tapped.empty());
}

TEST_F(VerticalToolBar, RendersTheColumn)
{
    auto bar = makeBar(6);
    bar->highlightButton(kVTBarItemPen);
    bar->disableButton(kVTBarItemAnimations);
    bar->highlightButton(kVTBarItemPins);
    bar->items()[1]->setSelected(true);
    host_.advance(1);
    std::string folder = buildDirectory() + "/kit-screens";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(host_.writePNG(folder + "/vertical-tool-bar.png"));
    // The pen's icon is lilac, the disabled tile's grey, a plain one white.
    CGImageRef screen = host_.render();
    // Six tiles are 442 high and start at 240 - 221 = 19. Tile 5 is therefore sampled at 19 + 385
    // + 23 = 427, with x 272 near the middle of the column.
    auto at = [&](int tile) { return screen->pixelAt(272, size_t(19 + 77 * tile + 2 + 21)); };
    EXPECT_GT(at(5).blue, at(5).green);
    EXPECT_LT(at(4).red, 150);
    EXPECT_EQ(at(0).red, 255);
}
