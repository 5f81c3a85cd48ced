#include "app/UIRollMenu.h"

#include "platform/uikit/UIButton.h"

namespace {

// The ear: a tab on the panel's left edge, half of it outside.
constexpr CGRect kEarFrame { { -22, 130 }, { 44, 76 } };

}

void UIRollMenu::initWithFrame(CGRect closedFrame, CGRect openedFrame, std::vector<std::string> itemsTitles, std::vector<std::string> itemImages)
{
    UIView::initWithFrame(closedFrame);
    m_closedFrame = closedFrame;
    m_openedFrame = openedFrame;
    m_itemTitles = std::move(itemsTitles);
    m_itemImages = std::move(itemImages);
    m_openControll = UIButton::buttonWithType(UIButtonTypeCustom);
    m_openControll->setFrame(kEarFrame);
    addSubview(m_openControll);
}
