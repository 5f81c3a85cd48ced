#pragma once

#include "platform/uikit/NSIndexPath.h"

#include <memory>
#include <string>

class UITableView;
class UITableViewCell;

// Where a table's rows come from. The messages are named after their
// distinguishing keyword (numberOfRowsInSection for
// tableView:numberOfRowsInSection:), since several take the same arguments.
class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;

    virtual long numberOfRowsInSection(UITableView* tableView, long section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) = 0;
    virtual long numberOfSectionsInTableView(UITableView* tableView) { return 1; }
    // Empty: no title (and, without a header view, no header).
    virtual std::string titleForHeaderInSection(UITableView* tableView, long section) { return {}; }
};
