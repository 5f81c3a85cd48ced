/*
 * Plays one movie through an AVPlayer and reports its end a single time. initWithContentURL must
 * come first, since playing, seeking and duration use the player it makes. Failure, the natural
 * end and stop() meet in finish(), which sets finished_; from then on play() does nothing.
 */
#include "platform/media/MPMoviePlayerController.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVPlayerView.h"

MPMoviePlayerController::~MPMoviePlayerController()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
    // The item may have other holders and outlive the controller, so its status block is taken off
    // by token.
    if (player_ && player_->currentItem())
        player_->currentItem()->removeObserver(statusToken_);
}

void MPMoviePlayerController::initWithContentURL(const std::shared_ptr<NSURL>& url)
{
    url_ = url;
    auto item = AVPlayerItem::playerItemWithURL(url);
    player_ = AVPlayer::playerWithPlayerItem(item);
    std::weak_ptr<MPMoviePlayerController> weak = self<MPMoviePlayerController>();
    // The block holds the controller weakly, so observing does not keep it alive; once it is gone,
    // lock() gives null and nothing runs.
    statusToken_ = item->addObserver("status", [weak] {
        if (auto controller = weak.lock())
            controller->itemStatusChanged();
    });
    NSNotificationCenter::defaultCenter().addObserver(self<MPMoviePlayerController>(), &MPMoviePlayerController::itemDidEnd, AVPlayerItemDidPlayToEndTimeNotification, item.get());
}

const std::shared_ptr<AVPlayerView>& MPMoviePlayerController::view()
{
    if (!view_) {
        view_ = alloc_init<AVPlayerView>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 480));
        view_->setBackgroundColor(UIColor::blackColor());
        view_->setPlayer(player_);
        // A mode chosen before the view existed was just stored; view_ is set by now, so this call
        // passes it on to the layer.
        setScalingMode(scalingMode_);
    }
    return view_;
}

void MPMoviePlayerController::setScalingMode(MPMovieScalingMode mode)
{
    scalingMode_ = mode;
    if (!view_)
        return;
    // None and AspectFit share the last branch.
    const char* gravity = mode == MPMovieScalingModeAspectFill ? AVLayerVideoGravityResizeAspectFill
        : mode == MPMovieScalingModeFill                        ? AVLayerVideoGravityResize
                                                                : AVLayerVideoGravityResizeAspect;
    view_->playerLayer().setVideoGravity(gravity);
}

double MPMoviePlayerController::currentPlaybackTime() const
{
    return CMTimeGetSeconds(player_->currentTime());
}

void MPMoviePlayerController::setCurrentPlaybackTime(double seconds)
{
    player_->seekToTime(CMTimeMakeWithSeconds(seconds, NSEC_PER_SEC_TIMESCALE));
}

double MPMoviePlayerController::duration() const
{
    CMTime length = player_->currentItem() ? player_->currentItem()->duration() : kCMTimeInvalid;
    // An unknown or endless length becomes 0, which callers test before dividing by it.
    return CMTimeIsFinite(length) ? CMTimeGetSeconds(length) : 0;
}

void MPMoviePlayerController::play()
{
    if (finished_)
        return;
    player_->play();
    state_ = MPMoviePlaybackStatePlaying;
}

void MPMoviePlayerController::pause()
{
    player_->pause();
    // Pausing a movie not yet started or already finished leaves it Stopped.
    if (state_ == MPMoviePlaybackStatePlaying)
        state_ = MPMoviePlaybackStatePaused;
}

void MPMoviePlayerController::itemStatusChanged()
{
    if (player_->currentItem() && player_->currentItem()->status() == AVPlayerItemStatusFailed)
        finish(MPMovieFinishReasonPlaybackError);
}

void MPMoviePlayerController::itemDidEnd()
{
    finish(MPMovieFinishReasonPlaybackEnded);
}

void MPMoviePlayerController::finish(MPMovieFinishReason reason)
{
    if (finished_)
        return;
    // Set before the notification goes out, so an observer that answers with stop() or play() has
    // no effect.
    finished_ = true;
    player_->pause();
    state_ = MPMoviePlaybackStateStopped;
    NSNotificationCenter::defaultCenter().postNotificationName(MPMoviePlayerPlaybackDidFinishNotification, self<MPMoviePlayerController>(),
        Dictionary { { MPMoviePlayerPlaybackDidFinishReasonUserInfoKey, Value(static_cast<int>(reason)) } });
}
