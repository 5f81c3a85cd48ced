#pragma once

#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITableViewCell.h"

class PostItem;
class StarsView;

// One note row of the notes panel: nickname, date, the first line of the
// note and its rating as small partial stars; a clear button over all of it.
class TablePostsCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "postItemCell";

    void initWithWidth(CGFloat width, CGFloat height);
    void setRowParity(long row);
    void setData(const std::shared_ptr<PostItem>& item);

    const std::shared_ptr<UIButton>& button() const { return button_; }
    const std::shared_ptr<UILabel>& nicknameLabel() const { return nickname_; }
    const std::shared_ptr<UILabel>& messageLabel() const { return message_; }
    const std::shared_ptr<StarsView>& stars() const { return stars_; }

private:
    CGFloat width_ { 0 };
    std::shared_ptr<UIView> background_;
    std::shared_ptr<UILabel> nickname_;
    std::shared_ptr<UILabel> date_;
    std::shared_ptr<UILabel> message_;
    std::shared_ptr<StarsView> stars_;
    std::shared_ptr<UIButton> button_;
};
