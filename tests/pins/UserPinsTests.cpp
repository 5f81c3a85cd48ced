// The user's own pins on the main screen of the reduced demo bundle: dragged
// out of the "Add pin" popover, dropped, moved, renamed, given a note, and
// found again by a program started afresh on the files left behind at that
// moment (what a kill -9 would leave, since nothing is saved on the way out).

#include "PinsSession.h"
#include "ToolMenuDriver.h"
#include "UserPinsDriver.h"
#include "support/TemporaryFolder.h"
#include "support/UserPinRecord.h"

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "content/Logic.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "panels/CNViewButton.h"
#include "panels/ScansControll.h"
#include "pins/CNBubbleController.h"
#include "pins/CNBubbleView.h"
#include "pins/CustomFlag.h"
#include "pins/CustomPinView.h"
#include "pins/Pins.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>



TEST(UserPins, ADroppedPinIsRenamedMovedAndNotedAndAStartOnTheLeftFilesFindsItAll)
{
    std::unique_ptr<HomeSnapshot> afterKill;
    {
        PinsSession session("main", 2);
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        showPinsWithPopover(session);
        dropNewPinAt(session, CGPointMake(150, 200));

        auto* pins = userPinsFiledUnder("Body", "Anterior");
        ASSERT_TRUE(pins);
        ASSERT_EQ(pins->size(), 1u);
        const auto& record = *pins->find("1")->asDictionary();
        EXPECT_EQ(field(record, "Label"), "New pin");
        EXPECT_NEAR(std::stod(field(record, "x")), 150, 1);
        EXPECT_NEAR(std::stod(field(record, "y")), 200, 1);
        EXPECT_EQ(field(record, "part"), "Body");
        EXPECT_EQ(field(record, "view"), "Anterior");
        auto flag = flagOnScreen(*main, 1);
        ASSERT_TRUE(flag);
        EXPECT_NEAR(flag->center().x, 150, 1);
        EXPECT_NEAR(flag->center().y, 200, 1);

        // The title field is ready for a name, "New pin" cleared.
        auto fieldView = Pins::center()->titleLabelPinEditable();
        EXPECT_TRUE(fieldView->isFirstResponder());
        EXPECT_EQ(fieldView->text(), "");
        session.host().type("Heart valve\n");
        session.host().advance(0.5);
        EXPECT_EQ(field(*userPinsFiledUnder("Body", "Anterior")->find("1")->asDictionary(), "Label"), "Heart valve");
        // Saved at once: the file already holds the new name.
        auto onDisk = PropertyList::read(session.home().file("Documents/custompins_en.plist"));
        ASSERT_TRUE(onDisk);
        EXPECT_NE(PropertyList::serialize(*onDisk, PropertyList::Format::XML).value_or("").find("Heart valve"), std::string::npos);
        EXPECT_TRUE(session.host().writePNG(session.outputFile("pins-user-pin-renamed-480.png")));
        afterKill = std::make_unique<HomeSnapshot>(session);
    }
    PinsSession restarted("main", afterKill->path());
    ASSERT_TRUE(restarted.started());
    auto* pins = userPinsFiledUnder("Body", "Anterior");
    ASSERT_TRUE(pins);
    EXPECT_EQ(field(*pins->find("1")->asDictionary(), "Label"), "Heart valve");
    restarted.controller()->displayPins();
    auto flag = flagOnScreen(*restarted.controller(), 1);
    ASSERT_TRUE(flag);
    EXPECT_NEAR(flag->center().x, 150, 1);
}

TEST(UserPins, AMovedPinAndItsNoteAreOnDiskAtOnce)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    showPinsWithPopover(session);
    dropPinNamed(session, CGPointMake(150, 200), "Spleen");

    // A selected pin follows the finger, 40 points above it.
    auto flag = flagOnScreen(*main, 1);
    ASSERT_TRUE(flag);
    auto start = session.windowPoint(*flag, CGPointMake(flag->bounds().size.width / 2, flag->bounds().size.height / 2));
    auto target = session.windowPoint(*main->mainViewInScrollView(), CGPointMake(200, 260));
    session.host().touchDown(start);
    session.host().touchMove(CGPointMake(target.x, target.y + 40));
    session.host().touchUp();
    session.host().advance(0.5);
    const auto& record = *userPinsFiledUnder("Body", "Anterior")->find("1")->asDictionary();
    EXPECT_NEAR(std::stod(field(record, "x")), 200, 1);
    EXPECT_NEAR(std::stod(field(record, "y")), 260, 1);

    // The info button of a user pin opens its note page.
    auto pins = Pins::center();
    ASSERT_TRUE(pins->infoButtonOfHint());
    EXPECT_EQ(pins->infoButtonOfHint()->tag(), Pins::kCustomPinInfoTag);
    pins->displayInfo(pins->infoButtonOfHint().get());
    session.host().advance(0.5);
    auto bubble = pins->pinInfoBubble();
    ASSERT_TRUE(bubble);
    EXPECT_TRUE(bubble->custom());
    EXPECT_FALSE(bubble->noteTextView()->isHidden());
    EXPECT_FALSE(bubble->deletePinButton()->isHidden());
    EXPECT_EQ(bubble->bubbleView()->tabsCount(), 1);
    bubble->noteTextView()->setText("Check the size");
    bubble->onSaveClick();
    session.host().advance(0.5);

    auto onDisk = PropertyList::read(session.home().file("Documents/custompins_en.plist"));
    ASSERT_TRUE(onDisk);
    const auto& saved = *onDisk->asDictionary()->find("Body")->asDictionary()->find("Anterior")->asDictionary()->find("1")->asDictionary();
    EXPECT_EQ(field(saved, "note"), "Check the size");
    EXPECT_NEAR(std::stod(field(saved, "x")), 200, 1);
}

// A user pin's note written with taps and keys: the finger on the note field
// keeps the note page open, what is typed shows in it, Save files it, and a
// restart finds it.
TEST(UserPins, ANoteTypedIntoTheTappedFieldIsSavedAndFoundAfterARestart)
{
    std::unique_ptr<HomeSnapshot> afterRestart;
    {
        PinsSession session("main");
        ASSERT_TRUE(session.started());
        showPinsWithPopover(session);
        dropPinNamed(session, CGPointMake(150, 200), "Spleen");
        auto pins = Pins::center();
        auto info = pins->infoButtonOfHint();
        ASSERT_TRUE(info);
        session.host().tap(session.windowPoint(*info, CGPointMake(info->bounds().size.width / 2, info->bounds().size.height / 2)));
        session.host().advance(0.5);
        auto bubble = pins->pinInfoBubble();
        ASSERT_TRUE(bubble);
        ASSERT_TRUE(bubble->custom());
        auto note = bubble->noteTextView();
        session.host().tap(session.windowPoint(*note, CGPointMake(note->bounds().size.width / 2, 20)));
        session.host().advance(0.5);
        EXPECT_EQ(bubble->bubbleView()->alpha(), 1) << "the note page stays open";
        EXPECT_TRUE(note->isFirstResponder());
        session.host().type("Check the size");
        EXPECT_EQ(note->text(), "Check the size");
        auto save = bubble->saveNoteButton();
        session.host().tap(session.windowPoint(*save, CGPointMake(save->bounds().size.width / 2, save->bounds().size.height / 2)));
        session.host().advance(0.5);
        EXPECT_EQ(bubble->bubbleView()->alpha(), 0);
        afterRestart = std::make_unique<HomeSnapshot>(session);
    }
    PinsSession restarted("main", afterRestart->path());
    ASSERT_TRUE(restarted.started());
    auto* pins = userPinsFiledUnder("Body", "Anterior");
    ASSERT_TRUE(pins && pins->find("1"));
    EXPECT_EQ(field(*pins->find("1")->asDictionary(), "note"), "Check the size");
}

TEST(UserPins, AnEmptyTitleKeepsTheBubbleOpenAndAsksWhatToDo)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    showPinsWithPopover(session);
    dropNewPinAt(session, CGPointMake(150, 200));
    auto pins = Pins::center();
    // Closing with no title: the alert asks and the bubble stays up.
    pins->hideBubbleOfPin();
    session.host().advance(0.5);
    ASSERT_TRUE(pins->editingAlert());
    EXPECT_TRUE(pins->editingAlert()->isVisible());
    EXPECT_EQ(pins->pinHint()->alpha(), 1);

    // "Delete Pin" removes the pin from the picture, the store and the file.
    pins->editingAlert()->tapButtonAtIndex(2);
    session.host().advance(0.5);
    EXPECT_FALSE(flagOnScreen(*main, 1));
    EXPECT_EQ(userPinsFiledUnder("Body", "Anterior")->size(), 0u);
    auto onDisk = PropertyList::read(session.home().file("Documents/custompins_en.plist"));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(PropertyList::serialize(*onDisk, PropertyList::Format::XML).value_or("").find("New pin"), std::string::npos);

    // Ids only grow: the next pin is 2, not 1 again.
    main->customPinPopoverFollowsMenu(true);
    session.host().advance(0.4);
    dropNewPinAt(session, CGPointMake(120, 160));
    EXPECT_TRUE(userPinsFiledUnder("Body", "Anterior")->contains("2"));
}

TEST(UserPins, ARenameIsStoredAndAnnouncedOnce)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    showPinsWithPopover(session);
    int announcements = 0;
    auto observer = NSNotificationCenter::defaultCenter().addObserverForName("UNBChangeTitleOfCustomePin", nullptr,
        [&](const NSNotification&) { ++announcements; });
    dropNewPinAt(session, CGPointMake(150, 200));
    EXPECT_EQ(announcements, 1);
    session.host().type("Gall bladder\n");
    session.host().advance(0.5);
    EXPECT_EQ(announcements, 2);
    NSNotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST(UserPins, ADropLandsOnTheDropPointAtEveryZoomAndInMirroredViews)
{
    struct Case {
        const char* name;
        double zoom;
        bool inverse;
    };
    for (const auto& c : { Case { "zoom 1", 1, false }, Case { "zoom 2", 2, false }, Case { "mirrored, zoom 1", 1, true },
             Case { "mirrored, zoom 2", 2, true } }) {
        SCOPED_TRACE(c.name);
        PinsSession session("main");
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        main->setInverse(c.inverse);
        main->scrollViewForMain()->setZoomScale(c.zoom, false);
        session.host().advance(0.5);
        showPinsWithPopover(session);
        // A point on screen that stays inside the zoomed picture.
        auto window = CGPointMake(160, 240);
        auto content = main->mainViewInScrollView()->convertPointFromView(window, nullptr);
        dropNewPinAt(session, content);
        auto flag = flagOnScreen(*main, 1);
        ASSERT_TRUE(flag);
        EXPECT_NEAR(flag->center().x, content.x, 1.5);
        EXPECT_NEAR(flag->center().y, content.y, 1.5);
        // Stored unzoomed and, in a mirrored view, mirrored: x 2.8 and y 8.25
        // per unit of zoom from the drop point, as the pins are placed on a
        // zoomed picture.
        const auto& record = *userPinsFiledUnder("Body", "Anterior")->find("1")->asDictionary();
        const double unzoomedX = content.x + 2.8 * (c.zoom - 1);
        const double storedX = c.inverse ? screenGeometry.viewWidth + 8 - unzoomedX : unzoomedX;
        EXPECT_NEAR(std::stod(field(record, "x")), storedX, 1.5);
        EXPECT_NEAR(std::stod(field(record, "y")), content.y - 8.25 * (c.zoom - 1), 1.5);
        // Shown again from the store, and placed again for the zoom, it stays put.
        auto dropped = flag->center();
        main->hidePins();
        main->displayPins();
        auto shown = flagOnScreen(*main, 1);
        ASSERT_TRUE(shown);
        EXPECT_NEAR(shown->center().x, dropped.x, 0.01);
        EXPECT_NEAR(shown->center().y, dropped.y, 0.01);
        main->scrollViewDidZoom(main->scrollViewForMain().get());
        EXPECT_NEAR(shown->center().x, dropped.x, 0.01);
        EXPECT_NEAR(shown->center().y, dropped.y, 0.01);
    }
}

// A tap that selects a user pin saves its place: on a zoomed picture the
// place must come back to what is stored, or each tap moves the pin.
TEST(UserPins, TappingAPinOnAZoomedPictureLeavesItWhereItIs)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    showPinsWithPopover(session);
    dropPinNamed(session, CGPointMake(150, 200), "Spleen");
    Pins::center()->hideBubbleOfPin();
    session.host().advance(0.5);
    auto stored = [] { return std::stod(field(*userPinsFiledUnder("Body", "Anterior")->find("1")->asDictionary(), "x")); };
    const double before = stored();

    main->scrollViewForMain()->setZoomScale(2, false);
    session.host().advance(0.5);
    for (int tap = 0; tap < 3; ++tap) {
        SCOPED_TRACE(tap);
        auto flag = flagOnScreen(*main, 1);
        ASSERT_TRUE(flag);
        session.host().tap(session.windowPoint(*flag, CGPointMake(flag->bounds().size.width / 2, flag->bounds().size.height / 2)));
        session.host().advance(0.6);
        ASSERT_EQ(Pins::center()->lastCustomPinSelected(), flag) << "the tap selected it";
        EXPECT_NEAR(stored(), before, 0.001);
        Pins::center()->hideBubbleOfPin();
        session.host().advance(0.6);
    }
}

// Ids come from the "pinscount" default, but not from it alone: defaults
// that were damaged start from nothing while the pins file survives, and the
// next pin must not take the id of a saved one and replace it.
TEST(UserPins, ANewPinNeverTakesTheIdOfASavedOne)
{
    std::unique_ptr<HomeSnapshot> afterKill;
    {
        PinsSession session("main");
        ASSERT_TRUE(session.started());
        showPinsWithPopover(session);
        dropPinNamed(session, CGPointMake(150, 200), "Heart valve");
        afterKill = std::make_unique<HomeSnapshot>(session);
    }
    {
        std::ofstream damaged(afterKill->path() + "/Library/Preferences/Velmora.plist", std::ios::trunc);
        damaged << "<?xml version=\"1.0\"?><plist><dict><key>pinscount</key>";
    }
    PinsSession restarted("main", afterKill->path());
    ASSERT_TRUE(restarted.started());
    showPinsWithPopover(restarted);
    dropNewPinAt(restarted, CGPointMake(120, 160));
    auto* pins = userPinsFiledUnder("Body", "Anterior");
    ASSERT_TRUE(pins);
    EXPECT_EQ(pins->size(), 2u);
    ASSERT_TRUE(pins->find("1"));
    EXPECT_EQ(field(*pins->find("1")->asDictionary(), "Label"), "Heart valve");
    EXPECT_NEAR(std::stod(field(*pins->find("1")->asDictionary(), "x")), 150, 1);
    ASSERT_TRUE(pins->find("2"));
    EXPECT_EQ(field(*pins->find("2")->asDictionary(), "id"), "2");
}

// A record filed under one part and view whose own "part" and "view" say
// otherwise (an older or hand-edited file): the pin shown for it is moved,
// renamed, noted and deleted where the record lies.
TEST(UserPins, APinIsKeptWhereItsRecordIsFiledWhateverTheRecordSays)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    Store::instance()->customPins().set("Body", Value(Dictionary { { "Anterior", Value(Dictionary { { "1",
        userPinRecord({ .label = "Old pin", .id = "1", .part = "Head", .view = "Lateral", .x = "150", .y = "200" }) } }) } }));
    auto record = [] {
        auto* pins = userPinsFiledUnder("Body", "Anterior");
        auto* found = pins ? pins->find("1") : nullptr;
        return found ? found->asDictionary() : nullptr;
    };
    auto pins = Pins::center();
    auto select = [&] {
        auto flag = flagOnScreen(*main, 1);
        EXPECT_TRUE(flag);
        if (flag) {
            session.host().tap(session.windowPoint(*flag, CGPointMake(flag->bounds().size.width / 2, flag->bounds().size.height / 2)));
            session.host().advance(0.6);
        }
        EXPECT_EQ(pins->lastCustomPinSelected(), flag);
        return flag;
    };
    main->displayPins();
    session.host().advance(0.5);

    // Moved: lifted by a first touch, carried, let go.
    auto flag = select();
    ASSERT_TRUE(flag);
    auto start = session.windowPoint(*flag, CGPointMake(flag->bounds().size.width / 2, flag->bounds().size.height / 2));
    auto target = session.windowPoint(*main->mainViewInScrollView(), CGPointMake(200, 260));
    session.host().touchDown(start);
    session.host().touchMove(CGPointMake(target.x, target.y + 40));
    session.host().touchUp();
    session.host().advance(0.5);
    ASSERT_TRUE(record());
    EXPECT_NEAR(std::stod(field(*record(), "x")), 200, 1);

    // Renamed: closing the bubble keeps the title typed into it.
    pins->titleLabelPinEditable()->setText("Renamed pin");
    pins->hideBubbleOfPin();
    session.host().advance(0.6);
    EXPECT_EQ(field(*record(), "Label"), "Renamed pin");

    // Noted.
    select();
    pins->displayInfo(pins->infoButtonOfHint().get());
    session.host().advance(0.5);
    auto bubble = pins->pinInfoBubble();
    ASSERT_TRUE(bubble && bubble->custom());
    bubble->noteTextView()->setText("Filed under the front");
    bubble->onSaveClick();
    session.host().advance(0.6);
    EXPECT_EQ(field(*record(), "note"), "Filed under the front");

    // Deleted, from the store and from the file.
    select();
    pins->deleteCustomPin();
    session.host().advance(0.5);
    EXPECT_FALSE(record());
    auto onDisk = PropertyList::read(session.home().file("Documents/custompins_en.plist"));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(PropertyList::serialize(*onDisk, PropertyList::Format::XML).value_or("").find("Renamed pin"), std::string::npos);
}

TEST(UserPins, WhileScansAreShownPinsAreFiledUnderTheScanUnderTheLine)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    const std::string cut = "Ant. Cross Section (Left)";
    const std::string scan = cut + " Scan R40";
    auto button = alloc_init<CNViewButton>(&CNViewButton::initWithFrame, CGRect { { 0, 0 }, { 72, 110 } });
    button->setTag(6);
    button->setViewHeader(cut);
    main->changeView(*button);
    ASSERT_TRUE(session.runUntil([&] { return Logic::center()->currentExactView() == cut && session.idle(); }, 20));
    session.host().advance(1);
    auto panel = main->scansControll();
    ASSERT_TRUE(main->isInScans() && panel);
    EXPECT_EQ(main->pinViewKey(), cut) << "the line on the cut itself";

    panel->setViewSelected(scan);
    EXPECT_EQ(main->pinViewKey(), scan);

    // One pin filed under the cut, one under the scan.
    auto record = [](int id, const std::string& view) {
        return userPinRecord({ .label = "Pin on " + view, .id = std::to_string(id), .part = "Body", .view = view, .x = "150", .y = "200" });
    };
    Dictionary views;
    views.set(cut, Value(Dictionary { { "1", record(1, cut) } }));
    views.set(scan, Value(Dictionary { { "2", record(2, scan) } }));
    Store::instance()->customPins().set("Body", Value(views));

    struct Case {
        std::string selected;
        int shownId;
        std::string label;
    };
    for (const auto& c : { Case { ScansControll::kCenter, 1, "Pin on " + cut }, Case { scan, 2, "Pin on " + scan } }) {
        SCOPED_TRACE(c.selected);
        main->hidePins();
        panel->setViewSelected(c.selected);
        main->displayPins();
        ASSERT_EQ(main->customPins().size(), 1u);
        auto flag = flagOnScreen(*main, c.shownId);
        ASSERT_TRUE(flag);
        // Its bubble finds its record under the same view.
        main->customFlagSelected(flag.get());
        session.host().advance(0.5);
        EXPECT_EQ(Pins::center()->titleLabelPinEditable()->text(), c.label);
    }
}

// Whatever put itself in front of the tool menu meanwhile (a pin's title
// bubble brings the menu forward), every time the menu opens with the pins on
// the "Add pin" popover lies over it, and a pin can be dragged out of it.
TEST(UserPins, TheAddPinPopoverLiesOverTheOpenMenuAfterAPinWasTapped)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    ToolMenuDriver driver(session);
    auto main = session.controller();
    driver.tapItem("Pins");
    ASSERT_TRUE(main->isDisplayPins());
    ASSERT_TRUE(main->customPin());

    // Popover and handle lie over the open panel's edge: both must come after
    // the panel among the views they share.
    auto popoverOverMenu = [&] {
        auto popover = main->customPinPopover();
        auto handle = main->customPin();
        auto menu = main->menu();
        if (!popover || !handle || popover->isHidden() || handle->isHidden() || popover->superview() != menu->superview())
            return false;
        const auto& views = menu->superview()->subviews();
        auto at = [&](const UIView* view) { return std::find_if(views.begin(), views.end(), [view](const auto& v) { return v.get() == view; }) - views.begin(); };
        return at(menu.get()) < at(popover.get()) && at(popover.get()) < at(handle.get());
    };
    EXPECT_TRUE(popoverOverMenu()) << "menu opened, pins just turned on";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto& pins = Pins::center()->flagsLayers();
        ASSERT_FALSE(pins.empty());
        ASSERT_FALSE(pins[0].empty());
        auto& pin = *pins[0][round];
        driver.tapView(pin);
        ASSERT_TRUE(Pins::center()->pinHint() && Pins::center()->pinHint()->alpha() != 0) << "the pin's bubble is open";
        driver.openMenu();
        EXPECT_TRUE(popoverOverMenu());
        main->hideMenu();
        session.host().advance(0.6);
    }

    driver.openMenu();
    dropNewPinAt(session, CGPointMake(150, 200));
    auto* made = userPinsFiledUnder("Body", "Anterior");
    EXPECT_TRUE(made && made->size() == 1) << "a pin dragged out of the handle on the open menu";
}
