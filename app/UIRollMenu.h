#pragma once

#include "app/UIRollMenuItem.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>
#include <vector>

class UIButton;
class UIImageView;
class UIRollMenu;

// What the tool menu asks and tells its delegate.
class UIRollMenuDelegate {
public:
    virtual ~UIRollMenuDelegate() = default;
    virtual void rollMenuDidSelectItem(UIRollMenu* menu, UIRollMenuItem* item) = 0;
    virtual bool rollMenuShouldEnableItemWithTitle(UIRollMenu* menu, const std::string& title) = 0;
    virtual void rollMenuWillShow(UIRollMenu*) { }
    virtual void rollMenuWillHide(UIRollMenu*) { }
    virtual void rollMenuDidShow(UIRollMenu*) { }
    virtual void rollMenuDidHide(UIRollMenu*) { }
};

// The slide-out tool menu: a panel at the screen's right edge with a grid of
// items. Closed, only its ear shows; the ear (an invisible button the owner
// moves into its own view) slides the panel in and out. The delegate says
// which items are enabled and runs their commands by title.
class UIRollMenu : public UIView {
public:
    void initWithFrame(CGRect closedFrame, CGRect openedFrame, std::vector<std::string> itemsTitles, std::vector<std::string> itemImages);

    void setDelegate(const std::shared_ptr<NSObject>& delegate);
    std::shared_ptr<NSObject> delegate() const { return m_del.lock(); }
    bool isOpen() const { return m_open; }
    const std::shared_ptr<UIButton>& openControll() const { return m_openControll; }
    void setOpenControll(std::shared_ptr<UIButton> ear) { m_openControll = std::move(ear); }
    const std::vector<std::shared_ptr<UIRollMenuItem>>& menuItems() const { return m_menuItems; }
    const std::shared_ptr<UIView>& arrow() const { return m_arrow; }
    // The panel's picture: the ear's tab while closed, the panel while open.
    const std::shared_ptr<UIImageView>& background() const { return m_back; }
    bool scalpelReverse() const { return m_scalpelReverse; }

    void moveAnimated();
    void update();
    std::vector<std::string> itemsEnabled() const;
    std::shared_ptr<UIRollMenuItem> itemNamed(const std::string& title) const;
    void setItemNamed(const std::string& title, bool selected);
    void itemSelected(UIRollMenuItem* item);
    void setHidden(bool hidden) override;

    // Touches on the panel's background never reach the picture below.
    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesMoved(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }

private:
    UIRollMenuDelegate* conformingDelegate() const;
    void comeToFront();

    CGRect m_closedFrame {};
    CGRect m_openedFrame {};
    std::vector<std::shared_ptr<UIRollMenuItem>> m_menuItems;
    std::shared_ptr<UIButton> m_openControll;
    std::shared_ptr<UIView> m_arrow;
    std::shared_ptr<UIImageView> m_back;
    bool m_scalpelReverse { false };
    bool m_open { false };
    std::weak_ptr<NSObject> m_del;
};
