// The quiz set-up page on the main screen of the reduced demo bundles: its
// first choices, its lists, and the starts it refuses.

#include "QuizSession.h"

#include "app/MainViewController_Pad.h"
#include "content/Store.h"
#include "kit/controls/LabelSwitcher.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UISwitch.h"
#include "quiz/MultichoiseQuizView.h"
#include "quiz/QuizView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Collects the page's radio buttons at any depth, a view before its own subviews. A button counts
// as a radio when it has an image for the normal state, which leaves out buttons that carry just a
// title.
std::vector<std::shared_ptr<UIButton>> radios(const QuizView& page)
{
    std::vector<std::shared_ptr<UIButton>> found;
    std::function<void(const UIView&)> walk = [&](const UIView& view) {
        for (auto& subview : view.subviews()) {
            if (auto button = std::dynamic_pointer_cast<UIButton>(subview); button && button->imageForState(UIControlStateNormal))
                found.push_back(button);
            walk(*subview);
        }
    };
    walk(page);
    return found;
}

// Gives the first radio with this tag, or null if there is none, so callers have to check before
// tapping.
std::shared_ptr<UIButton> radioTagged(const QuizView& page, long tag)
{
    for (auto& radio : radios(page)) {
        if (radio->tag() == tag)
            return radio;
    }
    return nullptr;
}

// Leaves exactly `count` titles of `system` switched on.
void keepPinsOn(const std::string& system, size_t count)
{
    auto store = Store::instance();
    // The titles are copied out first, so the store's table is not being walked while setState
    // changes it.
    std::vector<std::string> titles;
    for (auto& [title, on] : *store->dictFlags()[system].asDictionary())
        titles.push_back(title);
    // The first `count` titles in the table's order go on and the rest are switched off
    // explicitly, whatever they were before. A count above the table's size switches on every
    // title.
    for (size_t i = 0; i < titles.size(); ++i)
        store->setState(i < count, titles[i], system);
}

} // namespace

// Runs on both bundles, then uses the two radios to show that they exclude each other and that the
// page's type follows the selected one.
TEST(QuizSetUp, AFreshPageChoosesDragAndDropWithSoundAndTimerAndEveryRowOn)
{
    for (auto bundle : { "main", "area" }) {
        SCOPED_TRACE(bundle);
        QuizSession session(bundle);
        ASSERT_TRUE(session.started());
        auto page = session.openSetUp();
        ASSERT_TRUE(page);
        auto main = session.controller();
        EXPECT_EQ(main->inQuiz(), 1);
        EXPECT_EQ(page->type(), QuizView::QuizTypeDragAndDrop);
        EXPECT_TRUE(page->soundSwitch()->isOn());
        EXPECT_TRUE(page->timerSwitch()->isOn());
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(page->areaRows().empty());
        for (auto& row : page->areaRows())
            EXPECT_TRUE(row->switcher()->isOn()) << row->name();
        ASSERT_FALSE(page->systemRows().empty());
        for (auto& row : page->systemRows())
            EXPECT_TRUE(row->switcher()->isOn()) << row->name();

        // The selected radio pressed again changes nothing; the other swaps both.
        auto dragAndDrop = radioTagged(*page, QuizView::QuizTypeDragAndDrop);
        auto multichoice = radioTagged(*page, QuizView::QuizTypeMultichoice);
        ASSERT_TRUE(dragAndDrop && multichoice);
        // A plain toggle would clear the selected radio here and leave the page with no type
        // chosen.
        session.tapView(*dragAndDrop);
        EXPECT_TRUE(dragAndDrop->isSelected());
        EXPECT_FALSE(multichoice->isSelected());
        session.tapView(*multichoice);
        EXPECT_FALSE(dragAndDrop->isSelected());
        EXPECT_TRUE(multichoice->isSelected());
        EXPECT_EQ(page->type(), QuizView::QuizTypeMultichoice);
    }
}

TEST(QuizSetUp, ASystemRowIsOffWhenItsPinsWereNeverSwitchedOnForIt)
{
    QuizSession session("area");
    ASSERT_TRUE(session.started());
    // The key is the system's name followed by "_flags". It has to be set before the page opens,
    // because the rows are expected to show it from the start.
    NSUserDefaults::standardUserDefaults().setBool(false, "Leg - L3_flags");
    auto page = session.openSetUp();
    // Just the row whose key was cleared may be off, so the setting of one level must not spread
    // to the others.
    for (auto& row : page->systemRows())
        EXPECT_EQ(row->switcher()->isOn(), row->name() != "Leg - L3") << row->name();

    // Switching that row on is refused with the settings hint; its OK leaves
    // quiz mode while the page stays open.
    for (auto& row : page->systemRows()) {
        if (row->name() != "Leg - L3")
            continue;
        // Setting the switch in code does not count as a user's change, so the event is sent by
        // hand to run the page's handler. The handler has to turn the switch back off before it
        // returns.
        row->switcher()->setOn(true);
        row->switcher()->sendActionsForControlEvents(UIControlEventValueChanged);
        EXPECT_FALSE(row->switcher()->isOn());
    }
    auto alert = QuizSession::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Please go to Settings and select pins for this system.");
    alert->tapButtonAtIndex(0);
    session.advance(0.5);
    EXPECT_EQ(session.controller()->inQuiz(), 0);
    // Quiz mode and the page are separate states: inQuiz is already 0 while the main screen still
    // holds the same page.
    EXPECT_EQ(session.controller()->quizView(), page);
}

TEST(QuizSetUp, ListsOpenToTheirRowsAndCloseUnderTheirButtons)
{
    QuizSession session("area");
    ASSERT_TRUE(session.started());
    auto page = session.openSetUp();
    const auto rows = page->systemRows().size();
    // The open list's height of 155 below is the height for five rows, so the count is settled
    // first.
    ASSERT_EQ(rows, 5u);
    session.tapView(*page->setupSystems());
    EXPECT_TRUE(page->isFlagsSetup());
    EXPECT_EQ(page->setupSystems()->titleForState(UIControlStateNormal), "Done");
    EXPECT_DOUBLE_EQ(page->setupFlagsView()->frame().size.height, 155);
    // The areas' box starts 15 below the systems' box, so it has to move down when that one grows
    // and back up when it shrinks.
    EXPECT_DOUBLE_EQ(page->chooseAreasBack()->frame().origin.y, CGRectGetMaxY(page->chooseFlagsBack()->frame()) + 15);

    session.tapView(*page->setupSystems());
    EXPECT_FALSE(page->isFlagsSetup());
    EXPECT_EQ(page->setupSystems()->titleForState(UIControlStateNormal), "Setup");
    EXPECT_DOUBLE_EQ(page->setupFlagsView()->frame().size.height, 0);
    // Closed, the box ends 15 below its button, so no empty space stays where the rows were.
    EXPECT_DOUBLE_EQ(page->chooseFlagsBack()->frame().size.height, CGRectGetMaxY(page->setupSystems()->frame()) + 15);
    EXPECT_DOUBLE_EQ(page->chooseAreasBack()->frame().origin.y, CGRectGetMaxY(page->chooseFlagsBack()->frame()) + 15);

    // The areas' button lies below the popover's fold; the page scrolls to it.
    page->setupAreas()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // Sending the event lets no time pass, unlike tapView, so the opening gets its half second
    // here.
    session.advance(0.5);
    // With four areas, for example, the list would be 28 * 4 + 16 = 128 high and its box 28 * 4 +
    // 86 = 198. The difference of 70 stays the same for any number of rows.
    EXPECT_DOUBLE_EQ(page->setupAreasView()->frame().size.height, 28.0 * page->areaRows().size() + 16);
    EXPECT_DOUBLE_EQ(page->chooseAreasBack()->frame().size.height, 28.0 * page->areaRows().size() + 86);
}

// Fixes the page's own limits: at least one area, at least one system and at least 15 pins. Cases
// with 14 and 15 pins stand on either side of the last one.
TEST(QuizSetUp, StartIsRefusedWithoutAnAreaOrASystemOrWithFourteenPins)
{
    struct Case {
        const char* name;
        const char* bundle;
        std::function<void(QuizView&)> arrange;
        const char* alert; // nullptr: the page's checks pass
    };
    const char* choose = "Please choose one or more\nsystems and areas";
    const char* settings = "Please go to Settings and select pins for this system.";
    const std::vector<Case> cases {
        { "every area off", "main", [](QuizView& page) { for (auto& row : page.areaRows()) row->switcher()->setOn(false); }, choose },
        { "every system off", "main", [](QuizView& page) { for (auto& row : page.systemRows()) row->switcher()->setOn(false); }, choose },
        { "14 pins", "main", [](QuizView&) { keepPinsOn("Body", 14); }, settings },
        { "15 pins", "main", [](QuizView&) { keepPinsOn("Body", 15); }, nullptr },
        // Eight titles on in two levels each count twice.
        { "8 titles in two tables", "area", [](QuizView&) {
             // The other tables are emptied first, so that "Leg - L2" ends up with exactly the
             // titles that are on in "Leg".
             keepPinsOn("Leg", 8);
             keepPinsOn("Leg - L2", 0);
             keepPinsOn("Leg - L3", 0);
             keepPinsOn("Leg - L4", 0);
             auto store = Store::instance();
             // The loop walks "Leg" while it writes to "Leg - L2", so the table being walked is
             // not the one changed. Eight titles in each make 16, which passes the limit of 15
             // although there are just eight different titles.
             for (auto& [title, on] : *store->dictFlags()["Leg"].asDictionary()) {
                 if (on.boolValue())
                     store->setState(true, title, "Leg - L2");
             }
         }, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuizSession session(c.bundle);
        ASSERT_TRUE(session.started());
        auto page = session.openSetUp();
        // Comes after the page has opened and before Start, so the checks have to use the state at
        // the moment Start is pressed, not the one the page opened with.
        c.arrange(*page);
        session.startMultichoice(*page);
        auto alert = QuizSession::visibleAlert();
        if (c.alert) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message(), c.alert);
            // A refusal must stop before a panel is made, not put one up behind the alert.
            EXPECT_FALSE(page->currentQuizPage());
            EXPECT_TRUE(page->startButton()->subviews().size() <= 1) << "the spinner stays in Start";
            alert->tapButtonAtIndex(0);
            // The alert's one way on leaves quiz mode, which is checked for each of the refused
            // starts.
            session.advance(0.5);
            EXPECT_EQ(session.controller()->inQuiz(), 0);
        } else {
            // Past the page's own check: a quiz runs, or the quiz itself says
            // the pins give too few questions.
            EXPECT_TRUE(page->currentQuizPage() || (alert && alert->message() != settings && alert->message() != choose));
            // The string is built so that the contents are compared, not the two pointers.
            if (c.name == std::string("8 titles in two tables")) {
                // Shows that the doubled titles are kept as 8 + 8 entries and not merged into
                // eight.
                EXPECT_EQ(page->fields().pins.size(), 16u);
            }
        }
    }
}

// The settings tell the page by a notification that names a system. The cases cover the name for
// all systems, plain and localized, one level, and a name that matches no row.
TEST(QuizSetUp, SystemsSwitchedOffInTheSettingsGoOffUnlessAQuizRuns)
{
    struct Case {
        const char* name;
        std::string systemName;
        std::vector<bool> expected; // per row of the area bundle's five levels
    };
    const std::vector<Case> cases {
        { "every system", "All Systems", { false, false, false, false, false } },
        { "every system, as the settings post it", NSLocalizedString("All Systems"), { false, false, false, false, false } },
        { "one level", "Leg - L2", { true, false, true, true, true } },
        { "no such system", "Arm", { true, true, true, true, true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuizSession session("area");
        ASSERT_TRUE(session.started());
        auto page = session.openSetUp();
        NSNotificationCenter::defaultCenter().postNotificationName("offSystemInSettings", nullptr, Dictionary { { "systemName", Value(c.systemName) } });
        // No time passes between the post and this read, so the rows have to be switched by the
        // time the post returns.
        auto rows = page->systemRows();
        // The expected values are matched by position, so a different number of rows would shift
        // them or read past the end. Position 1 is "Leg - L2".
        ASSERT_EQ(rows.size(), c.expected.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]->switcher()->isOn(), c.expected[i]) << rows[i]->name();
    }

    // While a quiz runs the rows stay as they are.
    QuizSession session("area");
    ASSERT_TRUE(session.started());
    auto page = session.openSetUp();
    session.startMultichoice(*page);
    // Without a running quiz the rows would be switched off, so the check below needs this to
    // hold.
    ASSERT_TRUE(page->currentQuizPage());
    // The same name turned off all five rows in the first case, so if they stay on now, the
    // running quiz is the reason.
    NSNotificationCenter::defaultCenter().postNotificationName("offSystemInSettings", nullptr, Dictionary { { "systemName", Value("All Systems") } });
    for (auto& row : page->systemRows())
        EXPECT_TRUE(row->switcher()->isOn()) << row->name();
}
