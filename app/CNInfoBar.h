#pragma once

#include "kit/popover/CNPopoverViewDelegate.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <optional>

class CNPopoverView;
class UIButton;

// A small bar of four picture buttons: share, pin display settings,
// information and help. Each opens its screen by itself, without the tool
// menu; share, settings and information in a popover of the bar's own.
class CNInfoBar : public UIView, public CNPopoverViewDelegate {
public:
    // Builds the four buttons (the bar is laid out where its owner puts it).
    void awakeFromNib();

    void shareButtonDidPress(UIButton* button);
    void settingsButtonDidPress(UIButton* button);
    void infoButtonDidPress(UIButton* button);
    void helpButtonDidPress(UIButton* button);
    // Readies the screen for a button's screen; always YES.
    bool isAllow();
    void showSharePopover(UIButton* button);
    // The pin display settings in the bar's own popover (tag 123), pointing
    // at the button; CNInfoBarSettings.cpp, beside the settings screen.
    void presentSettingsPopover(UIButton* button);
    // Holds the frame renderer for 2 s while the settings open.
    void sleepThreadForInterval();

    // While a movie plays its control panel and description grip take the
    // foot of the picture, where the bar sits: the bar stands clear above
    // `top` (in its superview's coordinates) until `settle` puts it back.
    void standClearAbove(CGFloat top);
    void settle();
    // Meanwhile it shows and hides with the movie's controls (`alpha` is the
    // control panel's), so at rest nothing of it lies over the movie.
    void followMovieControls(CGFloat alpha);

    void willDismissPopoverView(CNPopoverView*) override { }
    void didDismissPopoverView(CNPopoverView* popoverView) override;

    const std::shared_ptr<CNPopoverView>& popoverView() const { return m_popoverView; }
    const std::shared_ptr<UIButton>& shareButton() const { return m_shareButton; }
    const std::shared_ptr<UIButton>& settingsButton() const { return m_settingsButton; }
    const std::shared_ptr<UIButton>& infoButton() const { return m_infoButton; }
    const std::shared_ptr<UIButton>& helpButton() const { return m_helpButton; }

    // The bar's own popover tag for its settings.
    static constexpr long kSettingsPopoverTag = 123;

private:
    void showSharePopoverLater();
    void shareFromPopover();
    std::shared_ptr<UIView> popoverHost() const;

    std::shared_ptr<CNPopoverView> m_popoverView;
    std::shared_ptr<UIButton> m_shareButton;
    std::shared_ptr<UIButton> m_settingsButton;
    std::shared_ptr<UIButton> m_infoButton;
    std::shared_ptr<UIButton> m_helpButton;
    std::weak_ptr<UIButton> m_pendingShareButton;
    std::optional<CGRect> m_homeFrame;
    CGFloat m_homeAlpha { 1 };
};
