#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIViewController.h"

#include <functional>
#include <memory>
#include <string>

class UIButton;

// The info panel shown in the main screen's popover: the information view,
// a "View other apps" button that opens the other-products screen full
// screen, and a close button.
class InfoViewController : public UIViewController {
public:
    static constexpr CGFloat panelWidth = 300;
    static constexpr CGFloat panelHeight = 450;

    void initWithNibName(const std::string& nibName) override;

    void didPressViewOtherApps();
    void show3DAppsScreen();
    void close();

    const std::shared_ptr<UIButton>& viewOtherAppsButton() const { return m_viewOtherAppsButton; }
    const std::shared_ptr<UIButton>& closeButton() const { return m_close; }

    // The main screen's indexSelectedItem, which closes the popover and the tool menu.
    std::function<void()> onClose;

private:
    void buildInformationView();

    std::shared_ptr<UIButton> m_viewOtherAppsButton;
    std::shared_ptr<UIButton> m_close;
};
