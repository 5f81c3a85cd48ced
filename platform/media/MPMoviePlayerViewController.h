#pragma once

#include "platform/media/MPMoviePlayerController.h"
#include "platform/uikit/UIViewController.h"

struct NSNotification;
class UIButton;
class UISlider;

// The full-screen movie player with its own controls: "Done", play/pause and
// a position slider along the bottom. It plays as soon as it is shown and
// takes itself off the screen when the movie ends, fails or Done is pressed
// (each reported by MPMoviePlayerPlaybackDidFinishNotification).
class MPMoviePlayerViewController : public UIViewController {
public:
    ~MPMoviePlayerViewController() override;
    void initWithContentURL(const std::shared_ptr<NSURL>& url);
    const std::shared_ptr<MPMoviePlayerController>& moviePlayer() const { return moviePlayer_; }

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The controls, for tests and the window host.
    UIButton* doneButton() const { return doneButton_.get(); }
    UIButton* playPauseButton() const { return playPauseButton_.get(); }
    UISlider* positionSlider() const { return slider_.get(); }

private:
    void donePressed();
    void playPausePressed();
    void sliderMoved();
    void syncControls();
    void playbackDidFinish(const NSNotification& notification);

    std::shared_ptr<MPMoviePlayerController> moviePlayer_;
    std::shared_ptr<UIButton> doneButton_;
    std::shared_ptr<UIButton> playPauseButton_;
    std::shared_ptr<UISlider> slider_;
    std::shared_ptr<NSObject> timeObserver_;
    bool dismissed_ { false };
};

// presentMoviePlayerViewControllerAnimated: on the presenting controller.
void presentMoviePlayerViewControllerAnimated(UIViewController& presenter, const std::shared_ptr<MPMoviePlayerViewController>& player);
