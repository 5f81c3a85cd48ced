/*
 * Builds the panel's view in code from a table of rows: loadView turns each row into a tagged,
 * translucent button, stacks them from top to bottom and makes the result the controller's view.
 */
#include "app/MoreView.h"

#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

namespace {

constexpr CGFloat kWidth = 150;
constexpr CGFloat kRowHeight = 40;

struct Row {
    long tag;
    const char* title;
};

constexpr Row kRows[] = {
    { MoreView::kSettingsTag, "Settings" },
    { MoreView::kInfoTag, "Info" },
    { MoreView::kHelpTag, "Help" },
};

}

void MoreView::loadView()
{
    // The height follows the table: three rows give 3 * 40 + 10 = 130 points. The buttons start at
    // y 5, 45 and 85 and are 36 high, which leaves 4 points between them and ends the last one at
    // 121.
    CGFloat height = kRowHeight * std::size(kRows) + 10;
    auto root = alloc_init<UIView>(&UIView::initWithFrame, CGRect { { 0, 0 }, { kWidth, height } });
    root->setBackgroundColor(UIColor::clearColor());
    CGFloat y = 5;
    for (auto& row : kRows) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame({ { 5, y }, { kWidth - 10, kRowHeight - 4 } });
        button->setTag(row.tag);
        button->setBackgroundColor(UIColor::colorWithWhite(1, 0.12));
        button->setTitle(NSLocalizedString(row.title), UIControlStateNormal);
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        button->setTitleColor(UIColor::colorWithRed(180 / 255.0, 200 / 255.0, 249 / 255.0, 1), UIControlStateHighlighted);
        if (auto label = button->titleLabel())
            label->setFont(UIFont::boldSystemFontOfSize(15));
        root->addSubview(button);
        y += kRowHeight;
    }
    setView(root);
}
