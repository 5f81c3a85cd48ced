// The pin settings screen on the main screen of the reduced demo bundle: the
// systems strip, sorting, select-all and a system switched off hiding its pins.

#include "PinsSession.h"
#include "ToolMenuDriver.h"
#include "support/UserPinRecord.h"

#include "app/MainViewController_Pad.h"
#include "content/PartViews.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/popover/CNPopoverView.h"
#include "pins/Pins.h"
#include "pins/SettingsViewController.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UITableViewCell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Follows the user's way in and returns the controller inside the popover that is then open. The
// result is null when no popover is open or when it holds another controller, so tests assert it
// first.
std::shared_ptr<SettingsViewController> openSettings(PinsSession& session)
{
    auto main = session.controller();
    // The settings button sits in the "More" popover, whose closing opens them.
    ToolMenuDriver(session).tapItem("More");
    main->displaySettings();
    // A second on the virtual clock lets the "More" popover close and the settings open; the
    // popover is read only after that.
    session.host().advance(1);
    auto popover = main->popoverView();
    return popover ? std::dynamic_pointer_cast<SettingsViewController>(popover->contentViewController()) : nullptr;
}

// Reads the rows as currently listed, after any search and in their sorted order. It returns
// copies, so a list taken before a tap can be compared with one taken after it.
std::vector<std::string> titles(const SettingsViewController& settings)
{
    std::vector<std::string> shown;
    for (const auto& row : settings.filteredListContent())
        shown.push_back(row.title);
    return shown;
}

// Taps the middle of the view and gives the screen 0.6 seconds to respond, so the caller can check
// the result straight away.
void tap(PinsSession& session, UIView& view)
{
    session.host().tap(session.windowPoint(view, CGPointMake(view.bounds().size.width / 2, view.bounds().size.height / 2)));
    session.host().advance(0.6);
}

} // namespace

TEST(PinSettings, TheStripListsMyPinsAndTheSystemAndStartsOnTheSystem)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto settings = openSettings(session);
    ASSERT_TRUE(settings);
    // At least two buttons are needed for the first and the last to be different entries.
    ASSERT_GE(settings->systemButtons().size(), 2u);
    EXPECT_EQ(settings->systemButtons()[0]->titleForState(UIControlStateNormal), "My Pins");
    EXPECT_TRUE(settings->systemButtons().back()->isSelected());
    EXPECT_EQ(settings->currentSystem(), settings->systemButtons().back()->titleForState(UIControlStateNormal));
    // Every pin of the content, sorted ascending, every one switched on.
    auto shown = titles(*settings);
    // An empty list would count as sorted, so it is ruled out first.
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_TRUE(settings->mainCheckBox()->isSelected());
    EXPECT_TRUE(session.host().writePNG(session.outputFile("pins-settings-480.png")));
}

TEST(PinSettings, HeadersSortAndReverseAndAnEntryKeepsItsOwnOrder)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto settings = openSettings(session);
    ASSERT_TRUE(settings);
    auto ascending = titles(*settings);
    // On a fresh screen the first tap on the title header already reverses.
    tap(session, *settings->pinTitleButton());
    auto descending = titles(*settings);
    // The exact mirror image is compared, which also shows that no row was lost or added by
    // sorting.
    EXPECT_EQ(descending, std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    // Zero is the descending direction. It is a static value of the class, not of this one screen.
    EXPECT_EQ(SettingsViewController::sortDirection(), 0);

    // Away to "My Pins" and back: the system's order comes back unflipped.
    auto system = settings->systemButtons().back();
    // Selecting an entry must restore its order, not sort again: a second flip would bring back
    // the ascending list.
    settings->selectSystem(settings->systemButtons()[0].get());
    settings->selectSystem(system.get());
    EXPECT_EQ(titles(*settings), descending);

    // Sorting during a search keeps only what matched.
    settings->searchBar(settings->searchBar().get(), "ar");
    auto matched = titles(*settings);
    ASSERT_FALSE(matched.empty());
    tap(session, *settings->pinTitleButton());
    auto resorted = titles(*settings);
    // If the header had sorted the whole system instead of the matches, the count would have
    // grown. The direction flips again here, from descending to ascending.
    EXPECT_EQ(resorted.size(), matched.size());
    EXPECT_TRUE(std::is_sorted(resorted.begin(), resorted.end()));
}

TEST(PinSettings, ASearchTypedAfterASortListsItsRowsInTheSortedOrder)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto settings = openSettings(session);
    ASSERT_TRUE(settings);
    tap(session, *settings->pinTitleButton());
    ASSERT_EQ(SettingsViewController::sortDirection(), 0);
    settings->searchBar(settings->searchBar().get(), "ar");
    auto searched = titles(*settings);
    // A single row is sorted in either direction and would prove nothing.
    ASSERT_GT(searched.size(), 1u);
    // Read backwards, a descending list must ascend, hence the reverse iterators.
    EXPECT_TRUE(std::is_sorted(searched.rbegin(), searched.rend())) << "descending, as sorted";
}

TEST(PinSettings, SwitchingASystemOffHidesItsPinsAndIsOnDiskAtOnce)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    // The pins are shown before the settings open, so that switching the system off has something
    // to take away.
    main->displayPins();
    main->customPinPopoverFollowsMenu(true);
    ASSERT_FALSE(Pins::center()->flagsLayers()[0].empty());
    auto settings = openSettings(session);
    ASSERT_TRUE(settings);
    std::vector<std::string> offSystems;
    // The names are collected rather than counted, so the check covers both how often the notice
    // is posted and for which system.
    auto observer = NSNotificationCenter::defaultCenter().addObserverForName("offSystemInSettings", nullptr,
        [&](const NSNotification& note) { offSystems.push_back(note.userInfo.find("systemName")->stringValue()); });

    // A single row off posts nothing.
    auto* firstBox = settings->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).get();
    // Makes sure the first row has a cell before it is selected directly through the table's
    // delegate method.
    ASSERT_TRUE(firstBox);
    settings->didSelectRowAtIndexPath(settings->tableView().get(), NSIndexPath::indexPathForRow(0, 0));
    EXPECT_TRUE(offSystems.empty());

    // One row is already off at this point, yet the main box still counts as on, so a single tap
    // switches the whole system off.
    tap(session, *settings->mainCheckBox());
    EXPECT_FALSE(settings->mainCheckBox()->isSelected());
    EXPECT_EQ(offSystems, std::vector<std::string> { settings->currentSystem() });
    // The main screen shows the pins again: none of the system is left.
    EXPECT_TRUE(Pins::center()->flagsLayers()[0].empty());
    // Stays empty when no settings file is found, which the assertion after the loop reports.
    std::optional<Value> flags;
    // The file's full name is not fixed here, so it is recognised by its prefix and extension. The
    // clock is not advanced further before reading, which is what shows that the change was saved
    // at once.
    for (const auto& entry : std::filesystem::directory_iterator(session.home().file("Documents")))
        if (entry.path().filename().string().starts_with(".flagsSettings_") && entry.path().extension() == ".plist")
            flags = PropertyList::read(entry.path().string());
    ASSERT_TRUE(flags);
    // The file maps a system to a table of titles with their on or off state; each title in it
    // must be off, including the row switched off singly before.
    auto* table = flags->asDictionary()->find(settings->currentSystem())->asDictionary();
    for (const auto& [title, on] : *table)
        EXPECT_FALSE(on.boolValue()) << title;

    // Switching it on again posts nothing and brings the pins back.
    offSystems.clear();
    tap(session, *settings->mainCheckBox());
    EXPECT_TRUE(offSystems.empty());
    // The pins return without another displayPins call, so the main screen reacts to the switch by
    // itself.
    EXPECT_FALSE(Pins::center()->flagsLayers()[0].empty());
    NSNotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST(PinSettings, MyPinsSwitchesTheUserPinsOnAndOff)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto record = userPinRecord({ "Mine", "3", "Body", "Anterior" });
    // User pins are nested by part, then view, then id. The record is stored before displayPins,
    // which makes the pin from it.
    Store::instance()->customPins().set("Body", Value(Dictionary { { "Anterior", Value(Dictionary { { "3", record } }) } }));
    auto main = session.controller();
    main->displayPins();
    EXPECT_EQ(main->customPins().size(), 1u);
    auto settings = openSettings(session);
    ASSERT_TRUE(settings);
    settings->selectSystem(settings->systemButtons()[0].get());
    ASSERT_EQ(settings->filteredListContent().size(), 1u);
    EXPECT_TRUE(settings->mainCheckBox()->isSelected());
    tap(session, *settings->mainCheckBox());
    // The switch is kept in the record's own "on" entry, so the pin is turned off without being
    // deleted from the store.
    EXPECT_FALSE(Store::instance()->customPins().find("Body")->asDictionary()->find("Anterior")->asDictionary()->find("3")->asDictionary()->find("on")->boolValue());
    EXPECT_TRUE(main->customPins().empty());
}

// The part column names the part that holds each pin's chosen point (the
// demo places its pins over every part of the figure), and sorts by it.
TEST(PinSettings, ThePartColumnNamesThePartOfEachPinsPoint)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto settings = openSettings(session);
    ASSERT_TRUE(settings);
    // Unlike the title header, the first tap on this one sorts ascending, as the first and last
    // rows checked below show.
    tap(session, *settings->partTitleButton());
    auto table = settings->tableView();
    // Asks the controller for the cell instead of the table, so rows scrolled out of view can be
    // read as well. A missing label yields a text that matches no part, so the comparison fails
    // instead of a null pointer being read.
    auto partAt = [&](long row) {
        auto cell = settings->cellForRowAtIndexPath(table.get(), NSIndexPath::indexPathForRow(row, 0));
        auto* label = dynamic_cast<UILabel*>(cell->viewWithTag(SettingsViewController::kRowPartTag));
        return label ? label->text() : std::string("(no label)");
    };
    const long rows = settings->numberOfRowsInSection(table.get(), 0);
    ASSERT_GT(rows, 0);
    // A set drops repeated names, so its size is the number of different parts.
    std::set<std::string> parts;
    for (long row = 0; row < rows; ++row)
        parts.insert(partAt(row));
    EXPECT_GE(parts.size(), 5u);
    EXPECT_TRUE(parts.contains("Head & Neck"));
    EXPECT_TRUE(parts.contains("Trunk"));
    EXPECT_TRUE(parts.contains("Body"));
    EXPECT_EQ(partAt(0), "Arm & Shoulder");
    EXPECT_EQ(partAt(rows - 1), "Upper Leg - L2");
}

// With an area every row's part column shows the area's name, yet the part
// header still orders the rows by the part that holds each pin's point.
TEST(PinSettings, WithAnAreaThePartHeaderSortsByThePinsOwnPart)
{
    PinsSession session("area");
    ASSERT_TRUE(session.started());
    auto settings = openSettings(session);
    ASSERT_TRUE(settings);
    // Looks the part up from the pin's point in the index, independently of what the row displays.
    // A pin without a part gives an empty string.
    auto partOfPin = [](const std::string& title) {
        auto part = partOfPlacedPoint(Store::instance()->indexDictionary().objectForKey(title));
        return part ? part->getHeader().value_or("") : std::string();
    };
    tap(session, *settings->partTitleButton());
    std::vector<std::string> parts;
    for (const auto& row : settings->filteredListContent())
        parts.push_back(partOfPin(row.title));
    ASSERT_GT(parts.size(), 1u);
    // If all the pins lay on one part, the order check below would pass without any sorting.
    EXPECT_GE(std::set<std::string>(parts.begin(), parts.end()).size(), 2u) << "the demo area places pins on several parts";
    // The comparison ignores case and follows the locale, unlike the plain string order used for
    // titles in the other tests. Equal neighbours are allowed, since several pins can share a
    // part.
    EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end(), [](const std::string& a, const std::string& b) {
        return localizedCaseInsensitiveCompare(a, b) == NSOrderedAscending;
    }));
    auto table = settings->tableView();
    auto cell = settings->cellForRowAtIndexPath(table.get(), NSIndexPath::indexPathForRow(0, 0));
    auto* label = dynamic_cast<UILabel*>(cell->viewWithTag(SettingsViewController::kRowPartTag));
    ASSERT_TRUE(label);
    // The label must differ from the part the row was sorted by, which shows that sorting does not
    // use the displayed text.
    EXPECT_NE(label->text(), parts.front()) << "the column names the area";
}
