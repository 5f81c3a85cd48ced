#pragma once

#include "platform/uikit/NSIndexPath.h"
#include "platform/uikit/UIScrollView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UITableViewCell;
class UITableViewDataSource;
class UITableViewDelegate;

enum UITableViewStyle {
    UITableViewStylePlain = 0,
    UITableViewStyleGrouped = 1, // drawn as plain
};

enum UITableViewScrollPosition {
    UITableViewScrollPositionNone = 0,
    UITableViewScrollPositionTop = 1,
    UITableViewScrollPositionMiddle = 2,
    UITableViewScrollPositionBottom = 3,
};

enum UITableViewRowAnimation {
    UITableViewRowAnimationFade = 0,
    UITableViewRowAnimationRight = 1,
    UITableViewRowAnimationLeft = 2,
    UITableViewRowAnimationTop = 3,
    UITableViewRowAnimationBottom = 4,
    UITableViewRowAnimationNone = 5,
    UITableViewRowAnimationMiddle = 6,
    UITableViewRowAnimationAutomatic = 100,
};

enum UITableViewCellSeparatorStyle {
    UITableViewCellSeparatorStyleNone = 0,
    UITableViewCellSeparatorStyleSingleLine = 1,
};

// A scrolling list of rows in sections. Only the rows on screen have cells;
// a cell that scrolls away goes to the reuse pool of its identifier, where
// dequeueReusableCellWithIdentifier finds it for the next row. Plain style:
// section headers (a view or a title) stay at the top while their section
// scrolls under them. Every animated change (fade in and out, rows moving)
// takes 0.3 s on the clock.
//
// Inserting or deleting rows must leave the data source's counts equal to
// the old counts plus the inserted rows minus the deleted ones; when they do
// not, the table reloads everything instead of stopping the program.
class UITableView : public UIScrollView {
public:
    static constexpr double kRowAnimationDuration = 0.3;

    void initWithFrame(CGRect frame) override;
    virtual void initWithFrame(CGRect frame, UITableViewStyle style);

    UITableViewStyle style() const { return style_; }
    std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
    // The rows are asked for at the next layout (or reloadData).
    void setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource);
    std::shared_ptr<UITableViewDelegate> delegate() const { return tableDelegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate);

    CGFloat rowHeight() const { return rowHeight_; }
    void setRowHeight(CGFloat height) { rowHeight_ = height; }
    CGFloat sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(CGFloat height) { sectionHeaderHeight_ = height; }
    UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style);
    UIColorRef separatorColor() const { return separatorColor_; }
    void setSeparatorColor(UIColorRef color);
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(UIEdgeInsets insets);
    const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

    void reloadData();
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    long numberOfSections() const { return static_cast<long>(sections_.size()); }
    long numberOfRowsInSection(long section) const;
    CGRect rectForRowAtIndexPath(NSIndexPath indexPath) const;
    CGRect rectForHeaderInSection(long section) const;
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point) const;
    // The cell of a row on screen (null when the row has none now).
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(NSIndexPath indexPath) const;
    std::optional<NSIndexPath> indexPathForCell(const UITableViewCell* cell) const;
    // The cells on screen, top to bottom.
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells() const;
    std::vector<NSIndexPath> indexPathsForVisibleRows() const;
    std::shared_ptr<UIView> headerViewForSection(long section) const;

    std::optional<NSIndexPath> indexPathForSelectedRow() const { return selected_; }
    // Selects without telling the delegate, as on the phone.
    void selectRowAtIndexPath(std::optional<NSIndexPath> indexPath, bool animated, UITableViewScrollPosition scrollPosition);
    void deselectRowAtIndexPath(NSIndexPath indexPath, bool animated);
    void scrollToRowAtIndexPath(NSIndexPath indexPath, UITableViewScrollPosition scrollPosition, bool animated);

    // Row changes between beginUpdates and endUpdates are applied together at the end.
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);

    void setContentOffset(CGPoint offset) override;
    using UIScrollView::setContentOffset;
    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    struct Section {
        CGFloat top { 0 };
        CGFloat headerHeight { 0 };
        std::vector<CGFloat> rowTops;
        std::vector<CGFloat> rowHeights;
        CGFloat bottom { 0 };
    };
    struct PendingUpdates {
        std::vector<NSIndexPath> inserted;
        std::vector<NSIndexPath> deleted;
        std::vector<NSIndexPath> reloaded;
        UITableViewRowAnimation animation { UITableViewRowAnimationNone };
    };

    void computeSections();
    void layoutVisibleRows(bool animateMoves = false);
    void layoutHeaders();
    std::shared_ptr<UIView> makeHeaderView(long section);
    void enqueueCell(const std::shared_ptr<UITableViewCell>& cell);
    void configureSeparator(UITableViewCell& cell) const;
    void applyUpdates(PendingUpdates updates);
    void fadeOut(const std::shared_ptr<UITableViewCell>& cell, bool animated);
    void selectRowByUser(NSIndexPath indexPath);
    bool isValid(NSIndexPath indexPath) const;
    CGFloat heightOfRow(NSIndexPath indexPath) const;
    CGFloat heightOfHeader(long section) const;

    std::weak_ptr<UITableViewDataSource> dataSource_;
    std::weak_ptr<UITableViewDelegate> tableDelegate_;
    std::vector<Section> sections_;
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> visibleCells_;
    std::map<long, std::shared_ptr<UIView>> headerViews_;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> reusePool_;
    std::shared_ptr<UIView> backgroundView_;
    std::optional<NSIndexPath> selected_;
    std::optional<NSIndexPath> touchedRow_;
    std::optional<PendingUpdates> pending_;
    int updateDepth_ { 0 };
    UIColorRef separatorColor_;
    UIEdgeInsets separatorInset_ { 0, 15, 0, 0 };
    UITableViewStyle style_ { UITableViewStylePlain };
    UITableViewCellSeparatorStyle separatorStyle_ { UITableViewCellSeparatorStyleSingleLine };
    CGFloat rowHeight_ { 44 };
    CGFloat sectionHeaderHeight_ { 22 };
    bool allowsSelection_ { true };
    bool hasLoaded_ { false };
    bool laying_ { false };
};
