#pragma once

#include "platform/uikit/UIView.h"

#include <memory>
#include <string>
#include <vector>

class UIButton;

// The slide-out tool menu. So far: its closed and open frames, its items'
// titles and pictures, and the ear that the main screen moves into its view.
class UIRollMenu : public UIView {
public:
    void initWithFrame(CGRect closedFrame, CGRect openedFrame, std::vector<std::string> itemsTitles, std::vector<std::string> itemImages);

    void setDelegate(const std::shared_ptr<NSObject>& delegate) { m_delegate = delegate; }
    std::shared_ptr<NSObject> delegate() const { return m_delegate.lock(); }
    const std::shared_ptr<UIButton>& openControll() const { return m_openControll; }
    bool isOpen() const { return m_open; }
    const std::vector<std::string>& itemTitles() const { return m_itemTitles; }

    void update() { }
    void setItemNamed(const std::string&, bool) { }

private:
    CGRect m_closedFrame {};
    CGRect m_openedFrame {};
    std::vector<std::string> m_itemTitles;
    std::vector<std::string> m_itemImages;
    std::shared_ptr<UIButton> m_openControll;
    bool m_open { false };
    std::weak_ptr<NSObject> m_delegate;
};
