#pragma once

#include "panels/MyTreeViewCell.h"

#include "platform/uikit/NSIndexPath.h"
#include "platform/uikit/UITableViewDataSource.h"
#include "platform/uikit/UITableViewDelegate.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <optional>

class CNMapDelegate;
class CNTreeNode;
class UIScrollView;
class UITableView;
class XMLNode;

// The navigation panel's "Map" page: the part hierarchy as an expandable tree,
// the part on screen highlighted and scrolled into view, a tapped row taking
// the picture to its part. Long titles at deep levels widen the table, which
// sits in a scroll view that scrolls sideways.
class CNMap
    : public UIView
    , public UITableViewDataSource
    , public UITableViewDelegate
    , public CNTreeTableOwner {
public:
    static constexpr CGFloat kRowHeight = 44;

    void createMap();
    void createTree(const std::shared_ptr<XMLNode>& part, const std::shared_ptr<CNTreeNode>& node);
    void updateSelectedCell();
    void updateScrollView();
    void clickOnArrowOfRow(MyTreeViewCell* cell) override;
    void selectRowAtIndexPath(NSIndexPath indexPath);

    long numberOfSectionsInTableView(UITableView* tableView) override { return 1; }
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::optional<CGFloat> heightForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) override { return kRowHeight; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) override;
    void willDisplayCell(UITableView* tableView, UITableViewCell* cell, NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) override;
    void scrollViewDidEndDecelerating(UIScrollView* scrollView) override;

    const std::shared_ptr<CNTreeNode>& treeNode() const { return treeNode_; }
    float maxX() const { return maxX_; }
    bool needScrollToCell() const { return needScrollToCell_; }
    const std::shared_ptr<UITableView>& mapTableView() const { return mapTableView_; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }
    const std::optional<NSIndexPath>& lastPath() const { return lastPath_; }
    std::shared_ptr<CNMapDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<CNMapDelegate>& delegate) { delegate_ = delegate; }

private:
    void selectLastPath();
    std::string currentHeader() const;

    std::shared_ptr<CNTreeNode> treeNode_;
    float maxX_ { 0 };
    bool needScrollToCell_ { false };
    std::shared_ptr<UITableView> mapTableView_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::optional<NSIndexPath> lastPath_;
    std::weak_ptr<CNMapDelegate> delegate_;
    // A bound on the rows updateSelectedCell opens on its own: one per level
    // of the tree is all it can need.
    int openingSteps_ { 0 };
};
