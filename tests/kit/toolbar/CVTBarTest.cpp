/*
 * Follows the enabled, highlighted and kept flags of a bar's tiles through calls on the bar and
 * through simulated taps. Each check reads the three flags into a TileState and compares them by
 * tile type, which in these bars equals the position. Later tests cover saving: the bar disables
 * tiles, remembers what they were in a map from type to state name, and a restore uses that map
 * up.
 */
#include "kit/toolbar/CVTBar.h"

#include <gtest/gtest.h>

#include "ToolBarWorld.h"
#include "kit/toolbar/VTBarItem.h"

namespace {

struct TileState {
    bool enabled;
    bool highlighted;
    bool kept;
    bool operator==(const TileState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TileState& s)
{
    return out << (s.enabled ? "enabled" : "disabled") << (s.highlighted ? " highlighted" : "") << (s.kept ? " kept" : "");
}

// The looks the tests expect, in the order enabled, highlighted, kept. The kept flag is the tile's
// ignoreUnselect; `kept` and `lit` differ in nothing else.
const TileState plain { true, false, false };
const TileState off { false, false, false };
const TileState kept { true, true, true };
const TileState lit { true, true, false };

class ToolBarStates : public ToolBarWorld {
protected:
    TileState state(const CVTBar& bar, int32_t type)
    {
        for (auto& item : bar.items())
            if (item->type() == type)
                return { item->isEnabled(), item->isHighlighted(), item->ignoreUnselect() };
        // Records the failure without stopping the test; the returned value has all flags false
        // and equals `off`, so the message is what tells a lacking tile from a disabled one.
        ADD_FAILURE() << "no tile of type " << type;
        return {};
    }

    void expectStates(const CVTBar& bar, const std::vector<TileState>& expected, const char* when)
    {
        for (size_t type = 0; type < expected.size(); ++type)
            EXPECT_EQ(state(bar, int32_t(type)), expected[type]) << when << ", tile " << type;
    }

    // Fits a bar of six tiles: the first top edge is at 19, tiles follow every 77 points, and 28
    // is about half a tile's height. Index 1 gives 19 + 77 + 28 = 124. A bar of another length
    // starts elsewhere, so these points don't carry over.
    CGPoint tileCenter(int index) { return { 272, CGFloat(19 + 77 * index + 28) }; }
};

}

TEST_F(ToolBarStates, PerTypeOperations)
{
    auto bar = makeBar(7);
    bar->highlightButton(kVTBarItemPen);
    bar->highlightButton(kVTBarItemScalpel);
    bar->disableButton(kVTBarItemAnimations);
    expectStates(*bar, { lit, plain, plain, plain, off, kept, plain }, "highlight kept only for the pen");

    bar->enableButton(kVTBarItemAnimations);
    bar->unhighlightButton(kVTBarItemScalpel);
    bar->disableButton(kVTBarItemPen);
    expectStates(*bar, { plain, plain, plain, plain, plain, off, plain }, "disabling ends the kept highlight");

    // Enabling does not touch the highlight.
    bar->highlightButton(kVTBarItemPins);
    bar->enableButton(kVTBarItemPins);
    // Highlighting the pins sets the kept flag just as it does for the pen, while the scalpel
    // above came out `lit`.
    EXPECT_EQ(state(*bar, kVTBarItemPins), kept);

    // Types no tile has are ignored.
    for (int32_t type : { -1, 7, 100 }) {
        // With seven tiles the types run from 0 to 6, so 7 is the first one past the end.
        bar->disableButton(type);
        bar->highlightButton(type);
        bar->blockButton(type);
    }
    expectStates(*bar, { plain, plain, plain, kept, plain, off, plain }, "after unknown types");
}

TEST_F(ToolBarStates, KeptHighlightsSurviveOtherTilesButNotTheirOwnPress)
{
    auto bar = makeBar(6);
    bar->highlightButton(kVTBarItemPen);
    bar->highlightButton(kVTBarItemRestoreLayer);
    host_.tap(tileCenter(0));
    host_.advance(1);
    EXPECT_EQ(state(*bar, kVTBarItemPen), kept);
    EXPECT_EQ(state(*bar, kVTBarItemRestoreLayer), lit);
    host_.tap(tileCenter(1));
    host_.advance(1);
    EXPECT_EQ(state(*bar, kVTBarItemRestoreLayer), plain) << "a plain highlight ends with the tile's next touch";
    host_.tap(tileCenter(5));
    host_.advance(1);
    EXPECT_EQ(state(*bar, kVTBarItemPen), plain) << "pressing the pen itself ends its kept highlight";
    EXPECT_EQ(handler_->tapped, std::vector<int32_t>({ 0, 1, 5 }));
}

TEST_F(ToolBarStates, BlockedTilesIgnoreTouchesAndKeepTheirLook)
{
    auto bar = makeBar(6);
    bar->highlightButton(kVTBarItemPins);
    bar->blockButton(kVTBarItemPins);
    host_.tap(tileCenter(3));
    host_.advance(1);
    EXPECT_TRUE(handler_->tapped.empty());
    EXPECT_EQ(state(*bar, kVTBarItemPins), kept);
    // A blocked tile never begins a press, so the main screen was not made deaf.
    EXPECT_TRUE(mainScreenTouchable());
    bar->unblockButton(kVTBarItemPins);
    host_.tap(tileCenter(3));
    EXPECT_EQ(handler_->tapped, std::vector<int32_t>({ 3 }));
}

TEST_F(ToolBarStates, SavingDisablesAllButTheSparedTilesAndRestoringBringsThemBack)
{
    auto bar = makeBar(7);
    bar->highlightButton(kVTBarItemPen);
    bar->disableButton(kVTBarItemAnimations);

    // The pen stays usable while everything else waits.
    bar->enableAllItemsWithoutItem(kVTBarItemPen, false);
    ASSERT_TRUE(bar->itemsSavedState());
    // The map holds the tiles this call switched off. The pen (5) is absent because it was spared,
    // and the animations tile (4) because it was disabled already; that is why 4 stays off after
    // the restore.
    EXPECT_EQ(*bar->itemsSavedState(), (VTBar::SavedStates { { "0", "enabled" }, { "1", "enabled" }, { "2", "enabled" }, { "3", "enabled" }, { "6", "enabled" } }));
    expectStates(*bar, { off, off, off, off, off, kept, off }, "saved");

    bar->enableAllItems();
    EXPECT_FALSE(bar->itemsSavedState());
    expectStates(*bar, { plain, plain, plain, plain, off, kept, plain }, "restored");

    // Nothing spared: the pen is saved as kept highlighted and comes back so.
    // A scalpel kept highlighted by hand comes back highlighted but not kept.
    bar->items()[0]->setIgnoreUnselect(true);
    // The scalpel is not highlighted at this point, yet it is saved as "selected": the kept flag
    // decides the saved word. Restoring then acts like highlightButton, which keeps the highlight
    // for the pen but not for the scalpel.
    bar->disableAllItemsWithoutItems({});
    EXPECT_EQ(bar->itemsSavedState()->at("5"), "selected");
    EXPECT_EQ(bar->itemsSavedState()->at("0"), "selected");
    expectStates(*bar, { off, off, off, off, off, off, off }, "all saved");
    // With true the call restores every saved tile, the named one included; with false, as above,
    // it disables the others.
    bar->enableAllItemsWithoutItem(kVTBarItemPen, true);
    expectStates(*bar, { lit, plain, plain, plain, off, kept, plain }, "all restored");

    // The scalpel's type, 0, is a type like any other.
    bar->disableAllItemsWithoutItems({ kVTBarItemScalpel, kVTBarItemIOMap });
    EXPECT_EQ(state(*bar, kVTBarItemScalpel), lit);
    EXPECT_EQ(state(*bar, kVTBarItemIOMap), plain);
    EXPECT_EQ(state(*bar, kVTBarItemPins), off);
    EXPECT_EQ(bar->itemsSavedState()->count("0"), 0u);
}

TEST_F(ToolBarStates, ASecondSaveForgetsTheFirstAndARestoreWithoutSaveDoesNothing)
{
    auto bar = makeBar(4);
    bar->enableAllItems();
    expectStates(*bar, { plain, plain, plain, plain }, "restore with nothing saved");

    bar->disableAllItemsWithoutItems({ 2 });
    // The first save switched off 0, 1 and 3, so only tile 2 is left to record. The new map
    // replaces the old one, and 0 and 3 have no entry to bring them back.
    bar->disableAllItemsWithoutItems({});
    EXPECT_EQ(*bar->itemsSavedState(), (VTBar::SavedStates { { "2", "enabled" } }));
    // A tile enabled meanwhile keeps that state.
    bar->enableButton(1);
    bar->enableAllItems();
    expectStates(*bar, { off, plain, plain, off }, "after two saves");
}
