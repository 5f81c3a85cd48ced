/*
 * Lays out a search bar, a text field, a table and a tool bar in a headless window, brings up the
 * keyboard and checks how the layout makes room for it. SearchScreen supplies the table's rows
 * and, on the keyboard notification, moves the tool bar and shortens the table. Both views must
 * exist and the observer must be registered before the field takes the focus, since the handler
 * uses them. At the end the screen is written to a PNG.
 */
#include "support/TestPaths.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UIKeyboard.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UITableViewCell.h"
#include "platform/uikit/UITableViewDataSource.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UIToolbar.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A search screen: bar, name field, list, tool bar that rides on the keyboard.
class SearchScreen : public NSObject, public UITableViewDataSource {
public:
    long numberOfRowsInSection(UITableView*, long) override { return 40; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, NSIndexPath path) override
    {
        // A reused cell still shows its old row, so both texts are set below whether the cell is
        // new or not.
        auto cell = table->dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = alloc_init<UITableViewCell>(&UITableViewCell::initWithStyle, UITableViewCellStyleValue1, std::string("row"));
        static const char* names[] = { "Femur", "Tibia", "Fibula", "Patella", "Talus", "Calcaneus", "Navicular", "Cuboid" };
        // The eight names repeat over the 40 rows: row 9 gives index 1, "Tibia", with "Bone 10"
        // beside it.
        cell->textLabel()->setText(names[path.row % 8]);
        cell->detailTextLabel()->setText("Bone " + std::to_string(path.row + 1));
        return cell;
    }
    void keyboardWillShow(const NSNotification& notification)
    {
        CGRect keyboard = UIKeyboard::frameFromUserInfo(notification.userInfo, UIKeyboardFrameEndUserInfoKey);
        toolbar->setFrame(CGRectMake(0, keyboard.origin.y - 44, 320, 44));
        CGRect list = table->frame();
        // The list ends where the tool bar begins. With the keyboard's top at 264 the bar starts
        // at 220, and a list starting at 92 becomes 128 high.
        list.size.height = keyboard.origin.y - 44 - list.origin.y;
        table->setFrame(list);
    }
    void done() { }

    std::shared_ptr<UITableView> table;
    std::shared_ptr<UIToolbar> toolbar;
};

TEST(TextAndListsScreen, SearchBarFieldListAndToolbarWithTheKeyboardUp)
{
    HeadlessHost host({ .tallScreen = false, .scale = 2 });
    auto screen = alloc_init<SearchScreen>();
    auto& window = host.window();
    window.setBackgroundColor(UIColor::colorWithWhite(0.94, 1));

    auto search = alloc_init<UISearchBar>(&UISearchBar::initWithFrame, CGRectMake(0, 0, 320, 44));
    search->setBarStyle(UIBarStyleBlack);
    search->setPlaceholder("Search pins");
    search->setText("bone");
    window.addSubview(search);

    auto name = alloc_init<UITextField>(&UITextField::initWithFrame, CGRectMake(10, 52, 300, 31));
    name->setBorderStyle(UITextBorderStyleRoundedRect);
    name->setContentVerticalAlignment(UIControlContentVerticalAlignmentCenter);
    name->setPlaceholder("Email");
    name->setKeyboardType(UIKeyboardTypeEmailAddress);
    name->setReturnKeyType(UIReturnKeyDone);
    name->setLeftView(alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 4, 20)));
    name->setLeftViewMode(UITextFieldViewModeAlways);
    window.addSubview(name);

    screen->table = alloc<UITableView>();
    // 92 + 344 = 436, the tool bar's first position, so the list fills the space above it exactly.
    screen->table->initWithFrame(CGRectMake(0, 92, 320, 344), UITableViewStylePlain);
    screen->table->setDataSource(screen);
    window.addSubview(screen->table);

    screen->toolbar = alloc_init<UIToolbar>(&UIToolbar::initWithFrame, CGRectMake(0, 436, 320, 44));
    screen->toolbar->setBarStyle(UIBarStyleBlack);
    auto contact = alloc<UIBarButtonItem>();
    contact->initWithTitle("  Contact  ", UIBarButtonItemStyleBordered, screen, &SearchScreen::done);
    // Takes up the free width and so pushes the Done button to the right end.
    auto space = alloc<UIBarButtonItem>();
    space->initWithBarButtonSystemItem(UIBarButtonSystemItemFlexibleSpace);
    auto done = alloc<UIBarButtonItem>();
    done->initWithBarButtonSystemItem(UIBarButtonSystemItemDone, screen, &SearchScreen::done);
    screen->toolbar->setItems({ contact, space, done });
    window.addSubview(screen->toolbar);

    NSNotificationCenter::defaultCenter().addObserver(screen, &SearchScreen::keyboardWillShow, UIKeyboardWillShowNotification);
    host.runLoop();
    screen->table->selectRowAtIndexPath(NSIndexPath { 0, 1 }, false, UITableViewScrollPositionNone);
    // Fatal on failure, because the typed text goes to whichever field has the focus.
    ASSERT_TRUE(name->becomeFirstResponder());
    UIKeyboard::typeText("anna@example.org");
    // Gives the keyboard time to come up before the frames are checked.
    host.advance(0.5);

    EXPECT_EQ(screen->toolbar->frame().origin.y, 480 - UIKeyboard::kHeight - 44);
    EXPECT_EQ(screen->table->visibleCells().size(), 3u); // 128 points of list above the tool bar
    std::string path = buildDirectory() + "/platform4_text_and_lists.png";
    // Removes the picture of an earlier run, which could otherwise satisfy the size check below.
    std::filesystem::remove(path);
    ASSERT_TRUE(host.writePNG(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);

    // The default center outlives this test, so the screen is taken out of it before the keyboard
    // goes down.
    NSNotificationCenter::defaultCenter().removeObserver(screen.get());
    name->resignFirstResponder();
    host.runLoop();
}

} // namespace
