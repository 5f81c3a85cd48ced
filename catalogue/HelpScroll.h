#pragma once

#include "platform/foundation/Value.h"
#include "platform/uikit/UIViewController.h"

#include <memory>
#include <string>

class HelpView;
class UIControl;
class UIScrollView;

class HelpScrollDelegate {
public:
    virtual ~HelpScrollDelegate() = default;
    // A link was chosen: the movie's path inside the bundle and its title.
    virtual void touchDelegate(const std::string& path, const std::string& title) = 0;
};

// The list of help movies by section, as underlined links in a scroll view.
class HelpScroll : public UIViewController {
public:
    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) override { return false; }

    void populateHelpPanel(const Array& sections);
    void hideWheel();
    void touch(UIControl* control);

    const std::shared_ptr<UIScrollView>& scroll() const { return m_scroll; }
    void setScroll(std::shared_ptr<UIScrollView> scroll) { m_scroll = std::move(scroll); }
    std::shared_ptr<HelpScrollDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<HelpScrollDelegate>& delegate) { m_delegate = delegate; }
    std::shared_ptr<HelpView> target() const { return m_target.lock(); }
    void setTarget(const std::shared_ptr<HelpView>& target) { m_target = target; }

private:
    std::shared_ptr<UIScrollView> m_scroll;
    std::weak_ptr<HelpScrollDelegate> m_delegate;
    std::weak_ptr<HelpView> m_target;
};
