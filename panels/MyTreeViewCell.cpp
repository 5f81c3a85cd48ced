/*
 * Builds the rows of a tree table and opens or closes a node together with the table rows below
 * it. A cell is initialised with its depth and arrow picture and then given its text; each layout
 * pass outside editing places the label and arrow again from the depth, indent and width fields.
 * An arrow press goes to the weakly held owner, while toggleTreeRow is a separate function that
 * changes the node and the table in step. The colour, selection frame and separator are free
 * functions, so that other tables can use them.
 */
#include "panels/MyTreeViewCell.h"

#include "app/MainViewController_Pad.h"
#include "kit/categories/UIImageAdditional.h"
#include "kit/utils/SystemVersion.h"
#include "panels/CNTreeNode.h"
#include "panels/MasterLeftView.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITableView.h"

#include <cmath>

UIColorRef panelLineColor()
{
    return UIColor::colorWithWhite(95.0 / 255, 1);
}

std::shared_ptr<UIView> panelSelectedBackgroundView()
{
    auto view = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 100, 30));
    view->setBackgroundColor(UIColor::colorWithWhite(0, 0.1));
    view->layer()->setBorderWidth(systemVersionIsAtLeast("7.0") ? 3 : 2);
    view->layer()->setBorderColor(UIColor::colorWithRed(147.0 / 255, 150.0 / 255, 247.0 / 255, 1)->CGColor());
    return view;
}

void addPanelRowSeparator(UIView& contentView, CGFloat width)
{
    if (!systemVersionIsAtLeast("7.0"))
        return;
    auto line = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, width, 1));
    line->setBackgroundColor(panelLineColor());
    // The flexible width keeps the line as wide as the row when the content view is resized; the
    // flexible bottom margin keeps it 1 point high at the top.
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleBottomMargin);
    contentView.addSubview(line);
}

void MyTreeViewCell::initWithStyle(UITableViewCellStyle style, const std::string& reuseIdentifier, int32_t level, bool expanded)
{
    UITableViewCell::initWithStyle(style, reuseIdentifier);
    level_ = level;
    expanded_ = expanded;
    height_ = 30;
    levelIndent_ = 13;
    width_ = 320;
    valueLabel_ = newLabelWithPrimaryColor(UIColor::whiteColor(), UIColor::whiteColor(), 12, false);
    valueLabel_->setTextAlignment(NSTextAlignmentLeft);
    contentView()->addSubview(valueLabel_);
    contentView()->setBackgroundColor(UIColor::blackColor());
    arrowImage_ = UIButton::buttonWithType(UIButtonTypeCustom);
    // The picture is picked here from the argument. A later setExpanded changes the flag but
    // leaves the picture alone.
    arrowImage_->setImage(imageFromResource(expanded ? "whiteArrow_sort_down.png" : "whiteArrow_right.png"), UIControlStateNormal);
    contentView()->addSubview(arrowImage_);
    setSelectedBackgroundView(panelSelectedBackgroundView());
    addPanelRowSeparator(*contentView(), frame().size.width);
}

std::shared_ptr<UILabel> MyTreeViewCell::newLabelWithPrimaryColor(UIColorRef primary, UIColorRef selected, CGFloat fontSize, bool bold) const
{
    auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectZero);
    label->setFont(bold ? UIFont::boldSystemFontOfSize(fontSize) : UIFont::systemFontOfSize(fontSize));
    // Stays a default-constructed colour when there is no main controller or no navigation panel.
    UIColorRef background;
    if (auto main = MainViewController_Pad::fromStore()) {
        if (auto panel = main->masterLeftSide())
            background = panel->backgroundColor();
    }
    label->setBackgroundColor(background);
    label->setOpaque(true);
    label->setTextColor(std::move(primary));
    label->setHighlightedTextColor(std::move(selected));
    // Zero means no limit on lines. The flag is read at creation, so setTextInline does not change
    // labels already made.
    label->setNumberOfLines(textInline_ ? 0 : 1);
    return label;
}

CGFloat MyTreeViewCell::labelX() const
{
    CGFloat x0 = contentView()->bounds().origin.x;
    // With the content bounds at x 0 and an indent of 13, level 0 starts at 13 and level 2 at (2 +
    // 1) * 13 = 39.
    return (x0 + level_ + 1) * levelIndent_;
}

// A static width wins, then the measured width of the text. An empty label takes what the indent
// leaves: at level 2 with the defaults, 320 - 2 * 13 = 294.
CGFloat MyTreeViewCell::labelWidth() const
{
    if (staticWidth_)
        return width_;
    if (!valueLabel_->text().empty())
        return sizeWithFont(valueLabel_->text(), valueLabel_->font()).width;
    return width_ - level_ * levelIndent_;
}

void MyTreeViewCell::setTextValue(const std::string& text)
{
    // The text goes in first because labelWidth measures what the label holds.
    valueLabel_->setText(text);
    valueLabel_->setFrame(CGRectMake(labelX(), 0, labelWidth(), height_));
}

void MyTreeViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    if (isEditing())
        return;
    CGFloat x = labelX();
    valueLabel_->setFrame(CGRectMake(x, 0, labelWidth(), height_));
    arrowImage_->setFrame(CGRectMake(x - 30, 4, 36, 36));
    // Replaces the provisional y of 4 with the middle of the row, whatever its height.
    arrowImage_->setCenter(CGPointMake(arrowImage_->center().x, frame().size.height / 2));
    if (tag() == kLeafTag) {
        arrowImage_->removeFromSuperview();
    } else if (!arrowConnected_) {
        // Layout runs many times for one cell; the flag keeps the target from being added again on
        // each pass.
        arrowConnected_ = true;
        arrowImage_->addTarget(self<MyTreeViewCell>(), &MyTreeViewCell::touchUpCell, UIControlEventTouchUpInside);
    }
}

void MyTreeViewCell::touchUpCell()
{
    if (auto owner = parent_.lock())
        owner->clickOnArrowOfRow(this);
}

bool toggleTreeRow(UITableView& table, CNTreeNode& root, MyTreeViewCell* cell)
{
    // A null cell, or one the table has no index path for, ends here with nothing changed.
    auto indexPath = cell ? table.indexPathForCell(cell) : std::nullopt;
    if (!indexPath)
        return false;
    long row = indexPath->row;
    auto* node = treeNodeForRow(root, row);
    if (!node || !node->hasChildren())
        return false;
    // Both branches count while the node is open, before closing or after opening, so the number
    // matches the rows that go or appear.
    int count = 0;
    if (node->inclusive()) {
        count = node->descendantCount();
        node->setInclusive(false);
    } else {
        node->setInclusive(true);
        count = node->descendantCount();
    }
    // The table asks its data source for the new row count during the insert or delete, so the
    // tree is flattened again first.
    root.flattenElementsWithCacheRefresh(true);
    std::vector<NSIndexPath> paths;
    // An open node at row 4 with three descendants gives rows 5, 6 and 7.
    for (int i = 0; i < count; ++i)
        paths.push_back(NSIndexPath::indexPathForRow(row + 1 + i, indexPath->section));
    if (node->inclusive())
        table.insertRowsAtIndexPaths(paths, UITableViewRowAnimationFade);
    else
        table.deleteRowsAtIndexPaths(paths, UITableViewRowAnimationFade);
    table.reloadRowsAtIndexPaths({ *indexPath }, UITableViewRowAnimationNone);
    return true;
}
