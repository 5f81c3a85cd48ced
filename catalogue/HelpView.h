#pragma once

#include "catalogue/HelpScroll.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/UIView.h"

#include <functional>
#include <memory>
#include <string>

class HelpMoviePlayer;
class UIActivityIndicatorView;
class UIButton;
class UILabel;

// The help panel: the list of help movies of the feed by section, sliding in
// from below; a chosen movie plays over the panel from the second the feed
// gives, with "Done" to go back to the list.
class HelpView
    : public UIView
    , public HelpScrollDelegate {
public:
    // The delay between a tap on a link and the movie, as on the list's own feedback.
    static constexpr double playDelay = 0.2;
    static constexpr long movieViewTag = 61;

    void init() override;
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;

    void showList();
    void touchDelegate(const std::string& path, const std::string& title) override;
    void playWithPerfomSelector(Array pathAndTitle);
    void playMovie(const std::string& path, const std::string& title);
    void updatePositionOfMoviePlayer();
    void stop();
    void movieFinishedCallback(const NSNotification& notification);
    void closeHelp();
    void revertSound() { }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }

    const std::shared_ptr<HelpMoviePlayer>& moviePlayer() const { return m_moviePlayer; }
    const std::shared_ptr<UIActivityIndicatorView>& activitiIndicator() const { return m_activitiIndicator; }
    const std::shared_ptr<HelpScroll>& helpScroll() const { return m_helpScroll; }
    const std::shared_ptr<UIView>& videoListContainer() const { return m_videoListContainer; }
    const std::shared_ptr<UIButton>& exitButton() const { return m_exit; }
    const std::shared_ptr<UIButton>& closeButton() const { return m_close; }
    const std::shared_ptr<UILabel>& navigationTitle() const { return m_navigationTitle; }
    float from() const { return m_from; }

    // The main screen's hideHelpPanel: closes and forgets the panel.
    std::function<void()> onClose;

private:
    void placeCloseButton();
    void findStartOf(const std::string& title);
    void stopObservingMovie();
    void releasePlayer();

    std::shared_ptr<UIView> m_navigationBar;
    std::shared_ptr<UILabel> m_navigationTitle;
    std::shared_ptr<UIButton> m_exit;
    std::shared_ptr<UIButton> m_close;
    std::shared_ptr<UIView> m_videoListContainer;
    std::shared_ptr<HelpScroll> m_helpScroll;
    std::shared_ptr<UIActivityIndicatorView> m_activitiIndicator;
    std::shared_ptr<UIView> m_videoBlackBGView;
    std::shared_ptr<HelpMoviePlayer> m_moviePlayer;
    float m_from { -1 };
    float m_to { -1 };
    bool m_closed { false };
};
