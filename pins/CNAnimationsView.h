#pragma once

#include "platform/uikit/UIScrollView.h"

#include <memory>
#include <vector>

class UIButton;
class UILabel;
class XMLNode;

// The "Video" popover's list: a heading and one row (play icon, title) per
// movie of the content, scrolling beyond its greatest height. A row plays its
// movie through the main screen.
class CNAnimationsView : public UIScrollView {
public:
    static constexpr CGFloat kRowHeight = 30;
    static constexpr CGFloat kWidestRow = 210;
    // The heading's height when it fits on one line.
    static constexpr CGFloat kHeadingHeight = 20;

    void initWithFrame(CGRect frame, int32_t maxSize);
    void updateWithAnimationNode(NSObject* unused);

    int32_t maxHeight() const { return maxHeight_; }
    void setMaxHeight(int32_t height) { maxHeight_ = height; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::vector<std::shared_ptr<UIButton>>& titleButtons() const { return titleButtons_; }

    void selectMedia(UIButton* sender);
    void touchDown();
    void cancelTouch();

private:
    std::shared_ptr<UILabel> titleLabel_;
    int32_t maxHeight_ { 0 };
    std::vector<std::shared_ptr<UIButton>> titleButtons_;
};
