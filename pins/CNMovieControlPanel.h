#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIView.h"

#include <memory>

class AVPlayerPlaybackViewController;
class UIButton;
class UISlider;

// The bar over a movie playing in the organ picture: play/pause, the player's
// position slider and "Exit video" (which sits where the hints switch is). It
// fades in on every interaction and out about 3 s after the last one.
class CNMovieControlPanel : public UIView {
public:
    static constexpr double kHideAfter = 3;

    ~CNMovieControlPanel() override;
    void initWithFrame(CGRect frame) override;

    std::shared_ptr<AVPlayerPlaybackViewController> player() const { return player_.lock(); }
    void setPlayer(const std::shared_ptr<AVPlayerPlaybackViewController>& player) { player_ = player; }
    void setProgressSlider(const std::shared_ptr<UISlider>& slider);
    UISlider* progressView() const { return progressView_.lock().get(); }
    const std::shared_ptr<UIButton>& pausePlayButton() const { return pausePlayButton_; }
    const std::shared_ptr<UIButton>& stopButton() const { return stopButton_; }
    double startTime() const { return startTime_; }
    void setStartTime(double time) { startTime_ = time; }
    bool startDragging() const { return startDragging_; }

    void show();
    void setControlPanelAlpha(NSObject* ignored);
    void changeButtonState(UIButton* sender);
    bool isPause() const;
    void createDescriptionView() { }

    void setAlpha(CGFloat alpha) override;
    void removeFromSuperview() override;
    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesMoved(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }

private:
    void progressTouchDown();
    void progressTouchUp();
    void exitTouchDown();
    void exitTouchUp();
    void checkAfterDelay();

    UIImageRef playImage_;
    UIImageRef pauseImage_;
    bool startDragging_ { false };
    std::weak_ptr<UISlider> progressView_;
    std::shared_ptr<UIButton> pausePlayButton_;
    std::shared_ptr<UIButton> stopButton_;
    double startTime_ { 0 };
    std::weak_ptr<AVPlayerPlaybackViewController> player_;
};
