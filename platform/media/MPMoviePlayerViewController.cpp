/*
 * Puts a movie on the screen with a control bar and keeps the two in step. Button presses and
 * slider moves go to the movie player, and syncControls() copies its state back, after a press and
 * from a periodic time observer. The screen is left by one path: the movie player's finish
 * notification reaches playbackDidFinish(), which dismisses the controller. initWithContentURL
 * must run before the view loads, because loadView() takes the movie's view and player from it.
 */
#include "platform/media/MPMoviePlayerViewController.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UISlider.h"

namespace {
constexpr CGFloat kBarHeight = 44;
}

MPMoviePlayerViewController::~MPMoviePlayerViewController()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
    // The time observer exists only once loadView() has run, so a controller that was never shown
    // has none to remove.
    if (timeObserver_ && moviePlayer_)
        moviePlayer_->player()->removeTimeObserver(timeObserver_);
}

void MPMoviePlayerViewController::initWithContentURL(const std::shared_ptr<NSURL>& url)
{
    moviePlayer_ = alloc<MPMoviePlayerController>();
    moviePlayer_->initWithContentURL(url);
    // Naming this movie player as the object keeps the finish of another movie from closing this
    // screen.
    NSNotificationCenter::defaultCenter().addObserver(self<MPMoviePlayerViewController>(), &MPMoviePlayerViewController::playbackDidFinish,
        MPMoviePlayerPlaybackDidFinishNotification, moviePlayer_.get());
}

void MPMoviePlayerViewController::loadView()
{
    auto root = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 480));
    root->setBackgroundColor(UIColor::blackColor());
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    auto& movie = moviePlayer_->view();
    // The movie gets the 436 points above the bar. When the root grows to 568 high, the movie
    // stretches to 524 and the bar, with its flexible top margin, moves down to y 524 and stays 44
    // high.
    movie->setFrame(CGRectMake(0, 0, 320, 480 - kBarHeight));
    movie->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(movie);

    auto bar = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 480 - kBarHeight, 320, kBarHeight));
    bar->setBackgroundColor(UIColor::colorWithWhite(0.1, 0.9));
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    root->addSubview(bar);

    doneButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    doneButton_->setFrame(CGRectMake(6, 7, 60, 30));
    doneButton_->setTitle("Done", UIControlStateNormal);
    doneButton_->titleLabel()->setFont(UIFont::boldSystemFontOfSize(14));
    doneButton_->addTarget(self<MPMoviePlayerViewController>(), &MPMoviePlayerViewController::donePressed, UIControlEventTouchUpInside);
    bar->addSubview(doneButton_);

    playPauseButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    playPauseButton_->setFrame(CGRectMake(70, 7, 60, 30));
    playPauseButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    playPauseButton_->addTarget(self<MPMoviePlayerViewController>(), &MPMoviePlayerViewController::playPausePressed, UIControlEventTouchUpInside);
    bar->addSubview(playPauseButton_);

    slider_ = alloc_init<UISlider>(&UIView::initWithFrame, CGRectMake(136, 7, 176, 30));
    slider_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    slider_->addTarget(self<MPMoviePlayerViewController>(), &MPMoviePlayerViewController::sliderMoved, UIControlEventValueChanged);
    bar->addSubview(slider_);

    std::weak_ptr<MPMoviePlayerViewController> weak = self<MPMoviePlayerViewController>();
    // Four times a second of playback is enough for the slider to follow. The weak pointer keeps
    // the observer from holding the controller alive.
    timeObserver_ = moviePlayer_->player()->addPeriodicTimeObserverForInterval(CMTimeMakeWithSeconds(0.25, 600), [weak](CMTime) {
        if (auto controller = weak.lock())
            controller->syncControls();
    });
    setView(root);
    // Gives the play/pause button its first title, which was not set above.
    syncControls();
}

void MPMoviePlayerViewController::viewDidAppear(bool)
{
    moviePlayer_->play();
    syncControls();
}

void MPMoviePlayerViewController::viewWillDisappear(bool)
{
    moviePlayer_->pause();
}

void MPMoviePlayerViewController::donePressed()
{
    // Does not dismiss here: stop() posts the finish notification, and playbackDidFinish() does
    // the rest.
    moviePlayer_->stop();
}

void MPMoviePlayerViewController::playPausePressed()
{
    if (moviePlayer_->playbackState() == MPMoviePlaybackStatePlaying)
        moviePlayer_->pause();
    else
        moviePlayer_->play();
    syncControls();
}

void MPMoviePlayerViewController::sliderMoved()
{
    double length = moviePlayer_->duration();
    // The slider's value is a fraction of the length: 0.25 of a 120 second movie seeks to 30. With
    // the length unknown (0) the move is ignored.
    if (length > 0)
        moviePlayer_->setCurrentPlaybackTime(slider_->value() * length);
}

void MPMoviePlayerViewController::syncControls()
{
    // A movie can finish before loadView() has made the controls. The slider is made in the same
    // call, so this one check covers both.
    if (!playPauseButton_)
        return;
    playPauseButton_->setTitle(moviePlayer_->playbackState() == MPMoviePlaybackStatePlaying ? "Pause" : "Play", UIControlStateNormal);
    double length = moviePlayer_->duration();
    // While a finger holds the slider its value is left alone, or the periodic update would pull
    // it back to the playing position.
    if (length > 0 && !slider_->isTracking())
        slider_->setValue(static_cast<float>(moviePlayer_->currentPlaybackTime() / length));
}

void MPMoviePlayerViewController::playbackDidFinish(const NSNotification&)
{
    if (dismissed_)
        return;
    dismissed_ = true;
    // finish() set the state to Stopped before posting, so the button reads "Play" while the
    // screen slides away.
    syncControls();
    if (presentingViewController())
        presentingViewController()->dismissViewControllerAnimated(true, nullptr);
}

void presentMoviePlayerViewControllerAnimated(UIViewController& presenter, const std::shared_ptr<MPMoviePlayerViewController>& player)
{
    presenter.presentViewController(player, true, nullptr);
}
