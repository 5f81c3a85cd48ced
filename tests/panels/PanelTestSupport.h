#pragma once

#include "app/MainScreenSession.h"
#include "app/PartPictures.h"

#include "platform/uikit/NSIndexPath.h"

#include <memory>
#include <string>
#include <vector>

class CNIndex;
class CNPopoverView;
class UITableView;
class UIView;

// The main screen on a reduced bundle with one of the panels opened as the
// tool menu opens it.
struct OpenIndex {
    std::shared_ptr<CNIndex> index;
    std::shared_ptr<CNPopoverView> popover;
};
OpenIndex openIndex(MainScreenSession& session);

class MasterLeftView;
struct OpenNavigation {
    std::shared_ptr<MasterLeftView> panel;
    std::shared_ptr<CNPopoverView> popover;
};
OpenNavigation openNavigation(MainScreenSession& session);

// A user's tap on a table row as the table reports it: the row is selected,
// then the delegate hears of it.
void tapRow(UITableView& table, NSIndexPath row);
// The row's middle in window points.
CGPoint rowPoint(MainScreenSession& session, UITableView& table, NSIndexPath row);
// The texts of a table's rows as the table shows them, section by section.
std::vector<std::string> visibleTitles(UITableView& table, long tag);
// test-output/panels/<name>
std::string panelOutputFile(const std::string& name);
