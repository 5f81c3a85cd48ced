/*
 * Gives a table a row view whose parts are handed out as shared pointers and whose look follows a
 * few stored states. A cell is initialised with a style that has no setter of its own, then filled
 * through the getters and setters, and cleared of selection by prepareForReuse before it serves
 * another row. Setters request the layout or refresh the selected look themselves, so callers need
 * not.
 */
#pragma once

#include "platform/uikit/UIView.h"

#include <memory>
#include <string>

class UIImageView;
class UILabel;

// Decides which labels exist, their fonts and alignment, and how layoutSubviews divides the text
// width.
enum UITableViewCellStyle {
    UITableViewCellStyleDefault = 0,
    UITableViewCellStyleValue1 = 1, // right detail
    // A right-aligned title in the first 30% of the text width, with the detail to its right.
    UITableViewCellStyleValue2 = 2,
    UITableViewCellStyleSubtitle = 3,
};

// None hides the selected background but not the state: isSelected still answers true, and labels
// and images in the content view are still highlighted.
enum UITableViewCellSelectionStyle {
    UITableViewCellSelectionStyleNone = 0,
    UITableViewCellSelectionStyleBlue = 1,
    UITableViewCellSelectionStyleGray = 2,
    // Gives the same grey as Gray. A new cell does not start here but at Blue.
    UITableViewCellSelectionStyleDefault = 3,
};

enum UITableViewCellAccessoryType {
    UITableViewCellAccessoryNone = 0,
    UITableViewCellAccessoryDisclosureIndicator = 1,
    UITableViewCellAccessoryCheckmark = 3,
};

// One row of a table: a content view for the row's own subviews, the style's
// labels and image made when first asked for, background views for the normal
// and the selected look, and the separator line along its foot.
class UITableViewCell : public UIView {
public:
    // Must run before other calls, since the content view and separator are null until then.
    virtual void initWithStyle(UITableViewCellStyle style, const std::string& reuseIdentifier);
    void initWithFrame(CGRect frame) override;

    UITableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called by the table before a cell is handed out again.
    virtual void prepareForReuse();

    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    const std::shared_ptr<UILabel>& textLabel();
    // Null for the default style, which has no detail.
    const std::shared_ptr<UILabel>& detailTextLabel();
    const std::shared_ptr<UIImageView>& imageView();

    const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    const std::shared_ptr<UIView>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<UIView> view);
    UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(UITableViewCellSelectionStyle style);
    UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(UITableViewCellAccessoryType type) { accessoryType_ = type; setNeedsLayout(); }
    const std::shared_ptr<UIView>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<UIView> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);
    // Forwards to the virtual form, so a subclass overrides just that one. Doing so hides this
    // overload in the subclass unless it is brought back with a using declaration.
    void setSelected(bool selected) { setSelected(selected, false); }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated);
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    bool isEditing() const { return false; }

    // Set by the table.
    void setSeparator(bool shown, UIColorRef color, CGFloat leftInset);

    void layoutSubviews() override;

private:
    void updateSelectionLooks(bool animated);
    void passHighlightToContent(bool highlighted);
    void insertBackground(const std::shared_ptr<UIView>& view, long index);

    UITableViewCellStyle style_ { UITableViewCellStyleDefault };
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UILabel> detailTextLabel_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> selectedBackgroundView_;
    std::shared_ptr<UIView> accessoryView_;
    std::shared_ptr<UIView> separatorView_;
    CGFloat separatorInset_ { 15 };
    UITableViewCellSelectionStyle selectionStyle_ { UITableViewCellSelectionStyleBlue };
    UITableViewCellAccessoryType accessoryType_ { UITableViewCellAccessoryNone };
    // The labels' own colours, put back when labelsWhite_ turns false again.
    UIColorRef savedTextColor_;
    UIColorRef savedDetailColor_;
    bool selected_ { false };
    bool highlighted_ { false };
    // What the labels show now, kept apart from the selection flags so that the switch happens
    // once per change.
    bool labelsWhite_ { false };
    UIColorRef savedContentColor_;
    // While true, savedContentColor_ holds the content view's own colour and the view itself is
    // clear.
    bool contentHighlighted_ { false };
};
