#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/NSIndexPath.h"
#include "platform/uikit/UIScrollViewDelegate.h"

#include <memory>
#include <optional>

class UITableView;
class UITableViewCell;
class UIView;

// A table's optional messages (a table is a scroll view, so its delegate hears
// the scroll messages too). Heights answer nothing to use the table's own.
class UITableViewDelegate : public UIScrollViewDelegate {
public:
    virtual std::optional<CGFloat> heightForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) { return std::nullopt; }
    virtual std::optional<CGFloat> heightForHeaderInSection(UITableView* tableView, long section) { return std::nullopt; }
    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) { return nullptr; }
    virtual void willDisplayCell(UITableView* tableView, UITableViewCell* cell, NSIndexPath indexPath) { }
    // Answers the row to select instead, or nothing to refuse the selection.
    virtual std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) { return indexPath; }
    virtual void didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) { }
    virtual void didDeselectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) { }
};
