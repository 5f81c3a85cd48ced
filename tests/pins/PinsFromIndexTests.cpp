// A pin chosen in the index is reached as a user would reach it: the part
// changes, the organ turns, the pins are shown and the chosen one opens its
// title bubble. On the main screen of the reduced demo bundle, virtual clock.

#include "PinsSession.h"
#include "ToolMenuDriver.h"
#include "support/UserPinRecord.h"
#include "support/panels/IndexRowTitled.h"

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/PartViews.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "panels/CNIndex.h"
#include "panels/CNIndexTab.h"
#include "pins/CustomFlag.h"
#include "pins/Pins.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UITextField.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Usable as a wait condition at any moment: with no hint or no title label yet it answers false
// instead of reading through null. The alpha must be exactly 1, and the title must match, so a
// bubble left open on another pin does not count.
bool bubbleOpenWithTitle(const std::string& title)
{
    auto pins = Pins::center();
    return pins->pinHint() && pins->pinHint()->alpha() == 1 && pins->titleLabelPinEditable()
        && pins->titleLabelPinEditable()->text() == title;
}

// The first pin of the index placed on the "Anterior" view of a part other than `part`.
std::string pinOfAnotherPart(const std::string& part, std::string* itsPart)
{
    // Takes the first match in the dictionary's own order. For `part` "Body" an entry on Body's
    // Anterior view is passed over, and so is one on another part's Lateral view.
    for (const auto& [title, point] : Store::instance()->indexDictionary().entries()) {
        auto owner = partOfPlacedPoint(point);
        auto view = viewOfPlacedPoint(point);
        // A point may resolve to no part or no view, so both are tested before their headers are
        // read. Parts with " - " in the header are skipped.
        if (owner && view && owner->getHeader() != part && view->getHeader() == "Anterior" && owner->getHeader()->find(" - ") == std::string::npos) {
            *itsPart = owner->getHeader().value_or("");
            return title;
        }
    }
    // With no match `itsPart` is left untouched, so the caller has to check the title for
    // emptiness before it relies on the part.
    return {};
}

// Counts the notifications of one name posted while the object lives. The observer holds `this`,
// so the counter must stay where it was built, and the destructor has to unregister it or a later
// post would write to a dead object.
class Counter {
public:
    explicit Counter(const char* name)
        : token_(NSNotificationCenter::defaultCenter().addObserverForName(name, nullptr, [this](const NSNotification&) { ++count_; }))
    {
    }
    ~Counter() { NSNotificationCenter::defaultCenter().removeObserver(token_.get()); }
    int count() const { return count_; }

private:
    // Declared before token_, so it is already zero when the observer that increments it is
    // registered.
    int count_ { 0 };
    std::shared_ptr<NSObject> token_;
};

} // namespace

TEST(PinsFromIndex, APinOnAnotherViewTurnsThereShowsItsPinsAndOpensItsBubbleOnce)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    // Registered before the choice so that no opening is missed. Being declared after the session,
    // it is also destroyed, and unregistered, before the session goes.
    Counter opened("touchUpInsideOnFlagButton");
    main->selectedFlagWithLabel("Biceps Brachii");
    // The choice is still pending here: selectedPin() is set as soon as the call returns and is
    // cleared once the pin has been reached.
    EXPECT_TRUE(main->selectedPin());
    ASSERT_TRUE(session.runUntil([] { return bubbleOpenWithTitle("Biceps Brachii"); }, 20));
    // The wait above ends at the first sight of the bubble. The extra second gives a second
    // opening time to happen, so the count of 1 below means once and not merely once so far.
    session.host().advance(1);
    EXPECT_EQ(Logic::center()->currentExactView(), "Lateral");
    EXPECT_TRUE(main->isDisplayPins());
    EXPECT_FALSE(main->selectedPin());
    EXPECT_EQ(opened.count(), 1);
    ASSERT_TRUE(Pins::center()->lastPinSelected());
    EXPECT_EQ(Pins::center()->lastPinSelected()->titleForState(UIControlStateNormal), "Biceps Brachii");
    // While the choice was pending only the chosen pin was made.
    EXPECT_EQ(Pins::center()->flagsLayers()[0].size(), 1u);
}

TEST(PinsFromIndex, APinOfAnotherPartChangesThePartFirst)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    std::string part;
    // Leaving out Body, where the session starts, forces a change of part. The helper also fills
    // in the part's header, which is compared once the bubble is open.
    auto title = pinOfAnotherPart("Body", &part);
    ASSERT_FALSE(title.empty());
    session.controller()->selectedFlagWithLabel(title);
    ASSERT_TRUE(session.runUntil([&] { return bubbleOpenWithTitle(title); }, 60)) << title << " in " << part;
    EXPECT_EQ(MainManager::center()->currentPart()->getHeader(), part);
}

TEST(PinsFromIndex, APinSwitchedOffIsStillReachedFromTheIndex)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    // Has to come before displayPins(), so that the pins are made with Atlas already switched off.
    Store::instance()->setState(false, "Atlas");
    auto main = session.controller();
    main->displayPins();
    // Shows that Atlas is absent before the choice, so the bubble awaited below cannot belong to a
    // pin that was on the picture all along.
    for (const auto& pin : Pins::center()->flagsLayers()[0])
        ASSERT_NE(pin->titleForState(UIControlStateNormal), "Atlas");
    main->selectedFlagWithLabel("Atlas");
    ASSERT_TRUE(session.runUntil([] { return bubbleOpenWithTitle("Atlas"); }, 10));
}

TEST(PinsFromIndex, TheOpenPinChosenAgainOnlyClearsThePendingTitle)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->selectedFlagWithLabel("Atlas");
    ASSERT_TRUE(session.runUntil([] { return bubbleOpenWithTitle("Atlas"); }, 10));
    // Starts counting only after the first opening, so it sees the second choice alone: 0 means
    // the open bubble was not opened again.
    Counter opened("touchUpInsideOnFlagButton");
    main->selectedFlagWithLabel("Atlas");
    session.host().advance(1);
    EXPECT_FALSE(main->selectedPin());
    EXPECT_EQ(opened.count(), 0);
}

TEST(PinsFromIndex, AUserPinRenamedAfterTheChoiceIsStillReachedAndShownAlone)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    // The outer keys "7" and "8" are the ids under which the pins are filed; the store nests them
    // as part, then view, then id.
    Dictionary lateral { { "7", userPinRecord({ "Renamed since", "7", "Body", "Lateral" }) },
        { "8", userPinRecord({ "Another", "8", "Body", "Lateral" }) } };
    Store::instance()->customPins().set("Body", Value(Dictionary { { "Lateral", Value(lateral) } }));
    auto main = session.controller();
    // The index lists the old name and hands over where the pin is filed.
    main->customPinSelectedFromIndex({ "Body", "Lateral", "7" });
    // The title awaited is the one in the record now, which shows that the pin was found by its
    // place and not by a name.
    ASSERT_TRUE(session.runUntil([] { return bubbleOpenWithTitle("Renamed since"); }, 20));
    EXPECT_EQ(Logic::center()->currentExactView(), "Lateral");
    // Pin 8 lies on the same view, so a size of 1 shows that it was held back while 7 was shown.
    ASSERT_EQ(main->customPins().size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<CustomFlag>(main->customPins()[0])->index(), 7);
    auto& layers = Pins::center()->flagsLayers();
    // Either no layer or an empty first layer means that no built-in pin was made; the first test
    // also guards the access to layers[0].
    EXPECT_TRUE(layers.empty() || layers[0].empty());
    EXPECT_FALSE(main->selectedPin());
}

TEST(PinsFromIndex, AUserPinIsReachedWhereItsRecordIsFiledWhateverItsOwnFieldsSay)
{
    struct Case {
        const char* name;
        const char* ownPart;
        const char* ownView;
        const char* ownId;
    };
    // Filed under Body, Lateral, 7, as an older or hand-edited file may
    // have it, with its own fields saying otherwise.
    const Case cases[] {
        { "another view", "Body", "Anterior", "7" },
        { "another part", "Trunk", "Lateral", "7" },
        { "another id", "Body", "Lateral", "3" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case, so the part, view and pins reached by one case cannot
        // satisfy the next.
        PinsSession session("main");
        ASSERT_TRUE(session.started());
        const Value record = userPinRecord({ "Filed elsewhere", c.ownId, c.ownPart, c.ownView });
        Store::instance()->customPins().set("Body", Value(Dictionary { { "Lateral", Value(Dictionary { { "7", record } }) } }));
        auto main = session.controller();
        main->customPinSelectedFromIndex({ "Body", "Lateral", "7" });
        ASSERT_TRUE(session.runUntil([] { return bubbleOpenWithTitle("Filed elsewhere"); }, 20));
        session.host().advance(0.5);
        EXPECT_EQ(MainManager::center()->currentPart()->getHeader(), "Body");
        EXPECT_EQ(Logic::center()->currentExactView(), "Lateral");
        ASSERT_EQ(main->customPins().size(), 1u);
        // In the "another id" case the record says 3 but is filed under 7, and the flag must carry
        // 7.
        EXPECT_EQ(std::dynamic_pointer_cast<CustomFlag>(main->customPins()[0])->index(), 7);
        EXPECT_FALSE(main->selectedPin()) << "the choice is complete";
    }
}

TEST(PinsFromIndex, AUserPinDeletedAfterTheChoiceIsNotLookedFor)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    // Nothing is filed under id 9, so the choice is dropped within the call itself and
    // selectedPin() is already empty on the next line.
    main->customPinSelectedFromIndex({ "Body", "Lateral", "9" });
    EXPECT_FALSE(main->selectedPin());
    // A turn started by mistake would need time to show, so the view is read only after the clock
    // has moved on.
    session.host().advance(2);
    EXPECT_EQ(Logic::center()->currentExactView(), "Anterior");
}

TEST(PinsFromIndex, AUserPinGoneBeforeItsDeferredChoiceRunsLeavesTheScreenFree)
{
    // A pin of another part, on a view other than the one the part opens at:
    // the choice waits for the part's pictures, and the pin goes meanwhile.
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    Store::instance()->customPins().set("Trunk",
        Value(Dictionary { { "Lateral", Value(Dictionary { { "4", userPinRecord({ "Soon gone", "4", "Trunk", "Lateral" }) } }) } }));
    auto main = session.controller();
    main->customPinSelectedFromIndex({ "Trunk", "Lateral", "4" });
    ASSERT_TRUE(main->selectedPin());
    // The clock has not moved since the choice, so the record disappears while the choice is still
    // waiting.
    Store::instance()->customPins().remove("Trunk");
    // The part still changes although its pin is gone. Waiting for idle() as well keeps the checks
    // below from running in the middle of that change.
    ASSERT_TRUE(session.runUntil([&] { return MainManager::center()->currentPart()->getHeader() == "Trunk" && session.idle(); }, 30));
    session.host().advance(1);
    EXPECT_FALSE(main->selectedPin()) << "nothing is left to wait for";

    // Commands work: the pen comes and goes.
    ToolMenuDriver driver(session);
    // The same item opens the pen on the first tap and closes it on the second, so both directions
    // are tried.
    driver.tapItem("Pen");
    EXPECT_TRUE(main->penView());
    driver.tapItem("Pen");
    EXPECT_FALSE(main->penView());
    session.host().advance(1);

    // The picture takes touches: a swipe turns the organ.
    EXPECT_EQ(globalIndex, 0);
    session.host().drag({ 250, 350 }, { 170, 350 }, 0.3, 8);
    EXPECT_NE(globalIndex, 0);
}

TEST(PinsFromIndex, AChoiceOnAZoomedPictureTurnsToThePinAndLeavesTheScreenTakingTouches)
{
    // The index zooms the picture back to 1 as it hands the choice over; the
    // turn the choice starts on the same part must still reach the pin's view
    // ("Lateral", where both pins lie) and leave the screen to the user.
    struct Case {
        const char* name;
        // A pointer to the tab's accessor lets both kinds of pin run through the same steps below.
        const std::shared_ptr<CNIndexTab>& (CNIndex::*tab)() const;
        const char* title;
    };
    const Case cases[] {
        { "a built-in pin", &CNIndex::pinsTab, "Pelvic Girdle" },
        { "a user pin", &CNIndex::myPinsTab, "Seen from the side" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PinsSession session("main");
        ASSERT_TRUE(session.started());
        const Value record = userPinRecord({ "Seen from the side", "7", "Body", "Lateral" });
        Store::instance()->customPins().set("Body", Value(Dictionary { { "Lateral", Value(Dictionary { { "7", record } }) } }));
        auto main = session.controller();
        auto& host = session.host();
        host.pinch({ 160, 250 }, 60, 160);
        host.advance(0.5);
        // The picture must be clearly zoomed in, or the zoom of 1 expected at the end would prove
        // nothing.
        ASSERT_GT(main->scrollViewForMain()->zoomScale(), 1.2);

        ToolMenuDriver driver(session);
        driver.tapItem("Index");
        auto index = main->indexView();
        ASSERT_TRUE(index);
        // The inner parentheses are needed because a call binds tighter than `.*`; the outer star
        // dereferences the shared pointer that the accessor returns.
        driver.tapView(*((*index).*c.tab)());
        auto row = indexRowTitled(*index, c.title);
        ASSERT_TRUE(row);
        auto& table = *index->indexTableView();
        // The row may lie outside the visible part of the table, where a tap would miss it, so it
        // is brought to the middle first.
        table.scrollToRowAtIndexPath(*row, UITableViewScrollPositionMiddle, false);
        host.advance(1.1);
        CGRect rect = table.rectForRowAtIndexPath(*row);
        // The row's rectangle is in the table's coordinates, while the tap takes window points.
        host.tap(session.windowPoint(table, { CGRectGetMidX(rect), CGRectGetMidY(rect) }));

        // The bubble alone is not enough: the session must be idle too, since the test is also
        // about the screen being left free.
        ASSERT_TRUE(session.runUntil([&] { return bubbleOpenWithTitle(c.title) && session.idle(); }, 20))
            << "stopped at step " << globalIndex << ", touches " << (main->isTouchesOff() ? "off" : "on");
        host.advance(1);
        // Both pins lie on the view reached at step 9, which is also the starting point for the
        // swipe below: a swipe that is ignored would leave 9 in place.
        EXPECT_EQ(globalIndex, 9);
        EXPECT_EQ(Logic::center()->currentExactView(), "Lateral");
        EXPECT_EQ(main->scrollViewForMain()->zoomScale(), 1);
        EXPECT_FALSE(main->selectedPin());
        EXPECT_FALSE(main->directionAnimation());

        // The picture takes touches: a swipe turns the organ on.
        host.drag({ 250, 350 }, { 170, 350 }, 0.3, 8);
        EXPECT_NE(globalIndex, 9);
    }
}
