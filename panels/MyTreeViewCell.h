#pragma once

#include "platform/graphics/UIColor.h"
#include "platform/uikit/UITableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class MyTreeViewCell;
class UIButton;
class UILabel;

// What owns a tree table: told when a row's arrow is pressed.
class CNTreeTableOwner {
public:
    virtual ~CNTreeTableOwner() = default;
    virtual void clickOnArrowOfRow(MyTreeViewCell* cell) = 0;
};

// A row of a tree table: the node's title indented by its depth, with an
// arrow that expands or collapses the node. A leaf row carries tag 1 and no
// arrow.
class MyTreeViewCell : public UITableViewCell {
public:
    static constexpr long kLeafTag = 1;

    void initWithStyle(UITableViewCellStyle style, const std::string& reuseIdentifier, int32_t level, bool expanded);

    void setTextValue(const std::string& text);
    // A new label in the panels' look: opaque, on the navigation panel's
    // background when it is open.
    std::shared_ptr<UILabel> newLabelWithPrimaryColor(UIColorRef primary, UIColorRef selected, CGFloat fontSize, bool bold) const;
    void layoutSubviews() override;
    void touchUpCell();

    const std::shared_ptr<UILabel>& valueLabel() const { return valueLabel_; }
    const std::shared_ptr<UIButton>& arrowImage() const { return arrowImage_; }
    int32_t level() const { return level_; }
    void setLevel(int32_t level) { level_ = level; }
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded) { expanded_ = expanded; }
    bool staticWidth() const { return staticWidth_; }
    void setStaticWidth(bool staticWidth) { staticWidth_ = staticWidth; }
    bool textInline() const { return textInline_; }
    void setTextInline(bool textInline) { textInline_ = textInline; }
    int32_t width() const { return width_; }
    void setWidth(int32_t width) { width_ = width; }
    int32_t height() const { return height_; }
    void setHeight(int32_t height) { height_ = height; }
    int32_t levelIndent() const { return levelIndent_; }
    void setLevelIndent(int32_t indent) { levelIndent_ = indent; }
    std::shared_ptr<CNTreeTableOwner> parent() const { return parent_.lock(); }
    void setParent(const std::shared_ptr<CNTreeTableOwner>& parent) { parent_ = parent; }

private:
    CGFloat labelX() const;
    CGFloat labelWidth() const;

    std::shared_ptr<UILabel> valueLabel_;
    std::shared_ptr<UIButton> arrowImage_;
    int32_t level_ { 0 };
    bool expanded_ { false };
    bool staticWidth_ { false };
    bool textInline_ { false };
    int32_t width_ { 320 };
    int32_t height_ { 30 };
    int32_t levelIndent_ { 13 };
    std::weak_ptr<CNTreeTableOwner> parent_;
    bool arrowConnected_ { false };
};

// The selected look every panel table shares: black at alpha 0.1 framed in
// (147, 150, 247), and the grey separator line along a row's top.
std::shared_ptr<UIView> panelSelectedBackgroundView();
void addPanelRowSeparator(UIView& contentView, CGFloat width);
UIColorRef panelLineColor();

class CNTreeNode;
class UITableView;
// Expands or collapses the node of a cell's row in a tree table whose root is
// `root`: the rows below appear or go with a fade, and the row itself is
// reloaded so that its arrow follows. False when the row's node has no
// children (nothing changes).
bool toggleTreeRow(UITableView& table, CNTreeNode& root, MyTreeViewCell* cell);
