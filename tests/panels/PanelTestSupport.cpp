/*
 * Puts a panel on a running main screen and turns table rows into things a test can touch or
 * compare. Both openers follow one path: build the panel at a fixed size, present it in a popover,
 * hand it to the main controller, let a second of the virtual clock pass, then clear the touch
 * debounce. A test therefore opens its panel before it sends the first tap.
 */
#include "PanelTestSupport.h"

#include "support/TestPaths.h"

#include "app/MainViewController_Pad.h"
#include "content/ScreenGeometry.h"
#include "kit/categories/UIControlAdditional.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNIndex.h"
#include "panels/MasterLeftController.h"
#include "panels/MasterLeftView.h"
#include "panels/PanelPopover.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UITableViewCell.h"
#include "platform/uikit/UIViewController.h"

#include <filesystem>

OpenIndex openIndex(MainScreenSession& session)
{
    auto main = session.controller();
    CGFloat H = screenGeometry.viewHeight;
    OpenIndex open;
    // The panel starts 20 points shorter than the popover's content: a view height of 768 gives
    // 718 here and 738 below.
    open.index = alloc_init<CNIndex>(&CNIndex::initWithFrame, CGRectMake(0, 0, 300, H - 50));
    auto holder = alloc_init<UIViewController>();
    holder->setView(open.index);
    open.popover = presentPanelInPopover(*main, holder, 14, CGSizeMake(300, H - 30));
    main->setIndexView(open.index);
    session.host().advance(1.0);
    // The controls' touch debounce is process-wide; an earlier test's last
    // touch, on a clock that started afresh, must not swallow this one's.
    setLastTrackingBeginTime(0);
    return open;
}

OpenNavigation openNavigation(MainScreenSession& session)
{
    auto main = session.controller();
    OpenNavigation open;
    open.panel = alloc_init<MasterLeftView>(&MasterLeftView::initWithFrame, CGRectMake(0, 0, 300, 450));
    auto controller = alloc<MasterLeftController>();
    controller->initWithNibName("MasterLeftController");
    controller->setView(open.panel);
    open.panel->loader();
    open.popover = presentPanelInPopover(*main, controller, 123, CGSizeMake(300, 450));
    main->setMasterLeftSide(open.panel);
    session.host().advance(1.0);
    setLastTrackingBeginTime(0);
    return open;
}

void tapRow(UITableView& table, NSIndexPath row)
{
    // As in UIKit, selecting a row from code does not tell the delegate, so the call below does it
    // by hand.
    table.selectRowAtIndexPath(row, false, UITableViewScrollPositionNone);
    if (auto delegate = table.delegate())
        delegate->didSelectRowAtIndexPath(&table, row);
}

// Nothing is scrolled here, so a row outside the visible part gives a point that misses it.
CGPoint rowPoint(MainScreenSession& session, UITableView& table, NSIndexPath row)
{
    CGRect rect = table.rectForRowAtIndexPath(row);
    return session.windowPoint(table, CGPointMake(CGRectGetMidX(rect), CGRectGetMidY(rect)));
}

std::vector<std::string> visibleTitles(UITableView& table, long tag)
{
    std::vector<std::string> titles;
    for (const auto& cell : table.visibleCells()) {
        // Cells without a label under the tag are skipped, so an index here need not be a row
        // number.
        if (auto* label = dynamic_cast<UILabel*>(cell->contentView()->viewWithTag(tag)))
            titles.push_back(label->text());
    }
    return titles;
}

std::string panelOutputFile(const std::string& name)
{
    auto folder = buildDirectory() + "/test-output/panels";
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}
