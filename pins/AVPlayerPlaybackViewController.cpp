/*
 * Plays one movie with a position slider and reports its end to a delegate. setURL builds the
 * asset, repeats a short clip inside a composition, and prepareToPlayAsset wraps it in an item for
 * a player that is created once and then reused. From there observers drive the state: the item's
 * status enables or disables the controls, the player's current item attaches the picture, and a
 * periodic time observer moves the slider. Dragging the slider stops playback and that time
 * observer, and letting go restores both. The observer tokens belong to the current item and
 * player, so they must be removed before either is replaced or dropped.
 */
#include "pins/AVPlayerPlaybackViewController.h"

#include "app/MainViewController_Pad.h"
#include "pins/AVPlayerPlaybackView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/AVAssetImageGenerator.h"
#include "platform/media/AVMutableComposition.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UIToolbar.h"

#include <cmath>

namespace {
// The picture's size in the organ view, as the main screen places it.
constexpr CGFloat kViewWidth = 480;
constexpr CGFloat kViewHeight = 630;
constexpr CGFloat kToolbarHeight = 44;
}

AVPlayerPlaybackViewController::~AVPlayerPlaybackViewController()
{
    // The player can outlive this controller through player(), so every observer is taken off it
    // here. The tokens go before the item is cleared, so clearing it and pausing notify none of
    // them.
    if (mPlayer && mTimeObserver)
        mPlayer->removeTimeObserver(mTimeObserver);
    stopObservingItem();
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (mPlayer) {
        mPlayer->removeObserver(rateToken_);
        mPlayer->removeObserver(currentItemToken_);
        mPlayer->replaceCurrentItemWithPlayerItem(nullptr);
        mPlayer->pause();
    }
}

void AVPlayerPlaybackViewController::init()
{
    // The interface files of the phone are built in code (loadView); both
    // idioms get the same layout here.
    initWithNibName(UI_USER_INTERFACE_IDIOM() == UIUserInterfaceIdiomPad ? "AVPlayerPlaybackView-iPad" : "AVPlayerPlaybackView");
}

void AVPlayerPlaybackViewController::loadView()
{
    auto root = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, kViewWidth, kViewHeight));
    mPlaybackView_ = alloc_init<AVPlayerPlaybackView>(&UIView::initWithFrame, CGRectMake(0, 0, kViewWidth, kViewHeight));
    mPlaybackView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    mPlaybackView_->setBackgroundColor(UIColor::clearColor());
    root->addSubview(mPlaybackView_);

    // The bar starts at y = 630 - 44 = 586; the flexible top margin keeps it at the bottom edge
    // when the view grows.
    mToolbar_ = alloc_init<UIToolbar>(&UIView::initWithFrame, CGRectMake(0, kViewHeight - kToolbarHeight, kViewWidth, kToolbarHeight));
    mToolbar_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    root->addSubview(mToolbar_);

    auto self = this->self<AVPlayerPlaybackViewController>();
    mPlayButton_ = alloc<UIBarButtonItem>();
    mPlayButton_->initWithBarButtonSystemItem(UIBarButtonSystemItemDone);
    mPlayButton_->setTitle("Play");
    // play and pause each have two overloads, so the cast picks the one without a sender.
    mPlayButton_->setTarget(self, static_cast<void (AVPlayerPlaybackViewController::*)()>(&AVPlayerPlaybackViewController::play));
    mStopButton_ = alloc<UIBarButtonItem>();
    mStopButton_->initWithBarButtonSystemItem(UIBarButtonSystemItemDone);
    mStopButton_->setTitle("Stop");
    mStopButton_->setTarget(self, static_cast<void (AVPlayerPlaybackViewController::*)()>(&AVPlayerPlaybackViewController::pause));

    mScrubber_ = alloc_init<UISlider>(&UIView::initWithFrame, CGRectMake(0, 0, 300, 30));
    mScrubber_->addTarget(self, &AVPlayerPlaybackViewController::beginScrubbing, UIControlEventTouchDown);
    mScrubber_->addTarget(self, &AVPlayerPlaybackViewController::scrub, UIControlEventValueChanged | UIControlEventTouchDragInside);
    // All three ways a touch can end must lead to endScrubbing, or playback would stay stopped
    // after the drag.
    mScrubber_->addTarget(self, &AVPlayerPlaybackViewController::endScrubbing, UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel);
    // Nothing is ready yet: the slider and the buttons wait for the item.
    disableScrubber();
    disablePlayerButtons();
    setView(root);
}

void AVPlayerPlaybackViewController::viewDidLoad()
{
    auto space = alloc<UIBarButtonItem>();
    space->initWithBarButtonSystemItem(UIBarButtonSystemItemFlexibleSpace);
    auto slider = alloc<UIBarButtonItem>();
    slider->initWithCustomView(mScrubber_);
    mToolbar_->setItems({ mPlayButton_, space, slider });
    // Returns without effect while no item is ready; the status observer calls it again once the
    // duration is known.
    initScrubberTimer();
    syncPlayPauseButtons();
    syncScrubber();
}

void AVPlayerPlaybackViewController::viewWillDisappear(bool)
{
    // Pauses the player directly and not through pause(), which would also bring the main screen's
    // menu back.
    if (mPlayer)
        mPlayer->pause();
}

// Addresses and preparation -------------------------------------------------

void AVPlayerPlaybackViewController::setURL(const std::shared_ptr<NSURL>& url)
{
    if (url == mURL)
        return;
    mURL = url;
    auto asset = makeAsset(AVURLAsset::URLAssetWithURL(mURL));
    prepareToPlayAsset(asset, { "tracks", "playable" });
}

std::shared_ptr<AVAsset> AVPlayerPlaybackViewController::makeAsset(const std::shared_ptr<AVAsset>& asset)
{
    CMTime duration = asset->duration();
    // An indefinite duration, as a live stream has, cannot be repeated. A clip of exactly 5 s also
    // stays as it is.
    if (!CMTimeIsFinite(duration) || CMTimeGetSeconds(duration) >= kLoopBelowSeconds)
        return asset;
    auto composition = AVMutableComposition::composition();
    CMTimeRange range = CMTimeRangeMake(CMTimeMake(0, 600), duration);
    // Inserting at the composition's present end puts the copies back to back. A 4 s clip starts
    // at 0, 4, 8 and so on, and 26 copies give 104 s before a seek to the start is needed. loop_
    // records whether the first copy went in, which also decides if the others are tried.
    loop_ = composition->insertTimeRange(range, asset, composition->duration(), nullptr);
    if (loop_)
        for (int copy = 1; copy < kLoopCopies; ++copy)
            composition->insertTimeRange(range, asset, composition->duration(), nullptr);
    return composition;
}

void AVPlayerPlaybackViewController::prepareToPlayAsset(const std::shared_ptr<AVAsset>& asset, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys) {
        NSError error;
        // Only a failed key stops the preparation here; any other status passes on to the playable
        // check.
        if (asset->statusOfValueForKey(key, &error) == AVKeyValueStatusFailed) {
            assetFailedToPrepareForPlayback(error);
            return;
        }
    }
    if (!asset->isPlayable()) {
        NSError error { "StitchedStreamPlayer", 0, NSLocalizedString("Item cannot be played"),
            NSLocalizedString("The assets tracks were loaded, but could not be made playable.") };
        assetFailedToPrepareForPlayback(error);
        return;
    }
    // Comes before mPlayerItem_ is replaced, because it needs the old item to take off the status
    // token and the end notification.
    stopObservingItem();
    mPlayerItem_ = AVPlayerItem::playerItemWithAsset(asset);
    // The status is observed before the player gets the item, so no change made by the player is
    // missed.
    observeStatus();
    NSNotificationCenter::defaultCenter().addObserver(self<AVPlayerPlaybackViewController>(), &AVPlayerPlaybackViewController::playerItemDidReachEnd,
        AVPlayerItemDidPlayToEndTimeNotification, mPlayerItem_.get());
    // A later movie keeps the player and swaps only the item, so the rate and current item
    // observers are registered once.
    if (!mPlayer) {
        mPlayer = AVPlayer::playerWithPlayerItem(mPlayerItem_);
        // The player must not pause by itself at the end; playerItemDidReachEnd decides whether to
        // start over or to stop.
        mPlayer->setActionAtItemEnd(AVPlayerActionAtItemEndNone);
        observeCurrentItem();
        observeRate();
    }
    // False right after the player was created with this item, true when an existing player still
    // holds the previous one.
    if (mPlayer->currentItem() != mPlayerItem_) {
        mPlayer->replaceCurrentItemWithPlayerItem(mPlayerItem_);
        syncPlayPauseButtons();
    }
    // Asking for the view builds it if needed. setURL may come before the view was ever shown, and
    // mScrubber_ is null until loadView has run.
    view();
    mScrubber_->setValue(0);
}

void AVPlayerPlaybackViewController::observeStatus()
{
    // The controller owns the item and the item holds this block, so a strong pointer here would
    // keep both alive for good.
    std::weak_ptr<AVPlayerPlaybackViewController> weak = self<AVPlayerPlaybackViewController>();
    statusToken_ = mPlayerItem_->addObserver("status", [weak] {
        auto controller = weak.lock();
        if (!controller)
            return;
        controller->syncPlayPauseButtons();
        switch (controller->mPlayerItem_->status()) {
        case AVPlayerItemStatusFailed:
            controller->assetFailedToPrepareForPlayback(controller->mPlayerItem_->error().value_or(NSError {}));
            break;
        case AVPlayerItemStatusReadyToPlay:
            // Only a ready item gives a duration, so the time observer is set up now with an
            // interval that fits it.
            controller->initScrubberTimer();
            controller->enableScrubber();
            controller->enablePlayerButtons();
            break;
        case AVPlayerItemStatusUnknown:
            // The item is no longer ready to be played, so the observer goes and the controls are
            // locked until the status changes again.
            controller->removePlayerTimeObserver();
            controller->syncScrubber();
            controller->disableScrubber();
            controller->disablePlayerButtons();
            break;
        }
    }, true);
}

void AVPlayerPlaybackViewController::observeRate()
{
    std::weak_ptr<AVPlayerPlaybackViewController> weak = self<AVPlayerPlaybackViewController>();
    rateToken_ = mPlayer->addObserver("rate", [weak] {
        if (auto controller = weak.lock())
            controller->syncPlayPauseButtons();
    }, true);
}

void AVPlayerPlaybackViewController::observeCurrentItem()
{
    std::weak_ptr<AVPlayerPlaybackViewController> weak = self<AVPlayerPlaybackViewController>();
    currentItemToken_ = mPlayer->addObserver("currentItem", [weak] {
        auto controller = weak.lock();
        if (!controller)
            return;
        // A player without an item has nothing to play or seek in, so the controls are locked and
        // the picture is left alone.
        if (!controller->mPlayer->currentItem()) {
            controller->disablePlayerButtons();
            controller->disableScrubber();
            return;
        }
        // Loads the view first, since mPlaybackView_ does not exist before loadView.
        controller->view();
        controller->mPlaybackView_->setPlayer(controller->mPlayer);
        controller->setViewDisplayName();
        // Fits the whole picture inside the view and keeps its proportions, leaving bars where the
        // shapes differ.
        controller->mPlaybackView_->setVideoFillMode(AVLayerVideoGravityResizeAspect);
        controller->syncPlayPauseButtons();
    }, true);
}

void AVPlayerPlaybackViewController::stopObservingItem()
{
    if (!mPlayerItem_)
        return;
    mPlayerItem_->removeObserver(statusToken_);
    // Names the item as well as the notification, so only the registration for this item is
    // dropped.
    NSNotificationCenter::defaultCenter().removeObserver(this, AVPlayerItemDidPlayToEndTimeNotification, mPlayerItem_.get());
}

void AVPlayerPlaybackViewController::assetFailedToPrepareForPlayback(const NSError& error)
{
    // Reached for a failed key, an asset that is not playable and an item whose status turns to
    // failed. It can run before the view is built, which is why the slider and button helpers
    // check for null.
    removePlayerTimeObserver();
    syncScrubber();
    disableScrubber();
    disablePlayerButtons();
    failedToPrepare_ = true;
    auto alert = alloc<UIAlertView>();
    alert->initWithTitle(error.localizedDescription, error.localizedFailureReason, nullptr, "OK");
    alert->show();
}

void AVPlayerPlaybackViewController::setViewDisplayName()
{
    // The file name is the fallback; a title in the asset's common metadata replaces it, and with
    // several titles the last one wins.
    title_ = mURL ? mURL->lastPathComponent() : std::string();
    if (mPlayerItem_ && mPlayerItem_->asset())
        for (const AVMetadataItem& item : mPlayerItem_->asset()->commonMetadata())
            if (item.commonKey == AVMetadataCommonKeyTitle)
                title_ = item.stringValue;
}

// Playing ---------------------------------------------------------------------

void AVPlayerPlaybackViewController::play(NSObject*)
{
    if (mPlayer)
        mPlayer->play();
    // The menu is hidden even when there is no player yet; main is null when the store has no main
    // screen to give.
    if (auto main = MainViewController_Pad::fromStore()) {
        main->hideMenu();
        main->setMenuHidden(true);
    }
}

void AVPlayerPlaybackViewController::pause(NSObject*)
{
    if (mPlayer)
        mPlayer->pause();
    if (auto main = MainViewController_Pad::fromStore())
        main->setMenuHidden(false);
}

void AVPlayerPlaybackViewController::stop()
{
    // Pausing first also shows the menu again before the delegate hears of the end. The delegate
    // is held weakly, so it may be gone by now, and then the call is skipped.
    pause();
    if (auto listener = std::dynamic_pointer_cast<AVPlayerPlaybackDelegate>(delegate()))
        listener->endPlaybackMovie(nullptr);
    removePlayerTimeObserver();
}

bool AVPlayerPlaybackViewController::isPlaying() const
{
    // While the slider is dragged the player's rate is 0, but the remembered rate still counts as
    // playing. A movie that was paused before the drag has a remembered rate of 0 and counts as
    // paused.
    return mRestoreAfterScrubbingRate != 0 || (mPlayer && mPlayer->rate() != 0);
}

bool AVPlayerPlaybackViewController::inPrepair() const
{
    // The slider is enabled only when the item becomes ready, so its state serves as the readiness
    // flag. It stays true after a failure, which failedToPrepare tells apart.
    return !mScrubber_ || !mScrubber_->isEnabled();
}

CGImageRef AVPlayerPlaybackViewController::screenshot()
{
    if (!mPlayer || !mPlayer->currentItem())
        return nullptr;
    auto generator = AVAssetImageGenerator::assetImageGeneratorWithAsset(mPlayer->currentItem()->asset());
    // Zero tolerance on both sides asks for the exact frame; by default the generator may return a
    // nearby one that is cheaper to decode.
    generator->setRequestedTimeToleranceBefore(kCMTimeZero);
    generator->setRequestedTimeToleranceAfter(kCMTimeZero);
    // The time and the asset come from the same item, so they also agree inside a composition of
    // repeated clips.
    return generator->copyCGImageAtTime(mPlayer->currentItem()->currentTime(), nullptr, nullptr);
}

void AVPlayerPlaybackViewController::playerItemDidReachEnd(const NSNotification& notification)
{
    if (loop_) {
        // The end notification carries the item that finished; seeking it back lets play() run the
        // copies again from the first.
        if (auto item = std::dynamic_pointer_cast<AVPlayerItem>(notification.object))
            item->seekToTime(kCMTimeZero);
        play();
    } else {
        stop();
    }
}

// The scrubber -------------------------------------------------------------------

CMTime AVPlayerPlaybackViewController::playerItemDuration() const
{
    // A duration is handed out only for a ready item. The callers take the invalid time as "not
    // ready", and a valid one also proves that mPlayer is set.
    if (mPlayer && mPlayer->currentItem() && mPlayer->currentItem()->status() == AVPlayerItemStatusReadyToPlay)
        return mPlayer->currentItem()->duration();
    return kCMTimeInvalid;
}

double AVPlayerPlaybackViewController::scrubberInterval(double duration) const
{
    double width = mScrubber_ ? mScrubber_->bounds().size.width : 0;
    // One update for each half point of slider travel: 60 s on a slider 300 points wide gives 0.5
    // * 60 / 300 = 0.1 s, and 600 s gives 1 s. Without a width it falls back to 0.1 s.
    return width > 0 ? 0.5 * duration / width : 0.1;
}

void AVPlayerPlaybackViewController::addTimeObserver(double interval)
{
    std::weak_ptr<AVPlayerPlaybackViewController> weak = self<AVPlayerPlaybackViewController>();
    // Overwrites the stored token, so the caller must have removed the earlier observer, and
    // mPlayer must not be null. The block holds the controller weakly because the player keeps the
    // block.
    mTimeObserver = mPlayer->addPeriodicTimeObserverForInterval(CMTimeMakeWithSeconds(interval, NSEC_PER_SEC_TIMESCALE), [weak](CMTime) {
        if (auto controller = weak.lock())
            controller->syncScrubber();
    });
}

void AVPlayerPlaybackViewController::initScrubberTimer()
{
    CMTime duration = playerItemDuration();
    if (CMTIME_IS_INVALID(duration) || !mPlayer)
        return;
    // Kept for an indefinite duration, from which no interval can be worked out.
    double interval = 0.1;
    if (CMTimeIsFinite(duration))
        interval = scrubberInterval(CMTimeGetSeconds(duration));
    // Two observers at once would both move the slider, and the token of the first would be lost.
    removePlayerTimeObserver();
    addTimeObserver(interval);
}

void AVPlayerPlaybackViewController::removePlayerTimeObserver()
{
    if (mTimeObserver && mPlayer)
        mPlayer->removeTimeObserver(mTimeObserver);
    // Cleared even without a player, because endScrubbing takes an empty token as the sign that an
    // observer has to be added.
    mTimeObserver.reset();
}

void AVPlayerPlaybackViewController::syncScrubber()
{
    if (!mScrubber_)
        return;
    CMTime duration = playerItemDuration();
    if (CMTIME_IS_INVALID(duration)) {
        mScrubber_->setMinimumValue(0);
        return;
    }
    if (!CMTimeIsFinite(duration))
        return;
    float minimum = mScrubber_->minimumValue();
    float maximum = mScrubber_->maximumValue();
    double time = CMTimeGetSeconds(mPlayer->currentTime());
    // Maps the time in proportion onto the slider's range: with a range of 0 to 1, second 15 of a
    // 60 s movie gives 0.25.
    mScrubber_->setValue(static_cast<float>(minimum + (maximum - minimum) * time / CMTimeGetSeconds(duration)));
}

void AVPlayerPlaybackViewController::beginScrubbing(UISlider*)
{
    if (!mPlayer)
        return;
    // Read before the rate is set to 0, or there would be nothing left to restore.
    mRestoreAfterScrubbingRate = mPlayer->rate();
    mPlayer->setRate(0);
    // Without this the periodic update would pull the knob away from the finger.
    removePlayerTimeObserver();
}

void AVPlayerPlaybackViewController::scrub(UISlider* sender)
{
    CMTime duration = playerItemDuration();
    if (!sender || CMTIME_IS_INVALID(duration) || !CMTimeIsFinite(duration))
        return;
    float minimum = sender->minimumValue();
    float maximum = sender->maximumValue();
    // An empty range would make the division below divide by zero.
    if (maximum <= minimum)
        return;
    // The reverse of syncScrubber: value 0.25 in a range of 0 to 1 on a 60 s movie seeks to second
    // 15.
    double time = CMTimeGetSeconds(duration) * (sender->value() - minimum) / (maximum - minimum);
    mPlayer->seekToTime(CMTimeMakeWithSeconds(time, NSEC_PER_SEC_TIMESCALE), kCMTimeZero, kCMTimeZero);
}

void AVPlayerPlaybackViewController::endScrubbing(UISlider*)
{
    CMTime duration = playerItemDuration();
    // Adds an observer only when none is there, since the status callback may have set one up
    // during the drag.
    if (!mTimeObserver && CMTIME_IS_VALID(duration) && CMTimeIsFinite(duration))
        addTimeObserver(scrubberInterval(CMTimeGetSeconds(duration)));
    if (mRestoreAfterScrubbingRate != 0) {
        // A remembered rate other than 0 can only come from beginScrubbing, which checked the
        // player. A movie that was paused before the drag skips this and stays paused.
        mPlayer->setRate(mRestoreAfterScrubbingRate);
        mRestoreAfterScrubbingRate = 0;
    }
}

void AVPlayerPlaybackViewController::enableScrubber()
{
    if (mScrubber_)
        mScrubber_->setEnabled(true);
}

void AVPlayerPlaybackViewController::disableScrubber()
{
    if (mScrubber_)
        mScrubber_->setEnabled(false);
}

void AVPlayerPlaybackViewController::enablePlayerButtons()
{
    if (mPlayButton_)
        mPlayButton_->setEnabled(true);
    if (mStopButton_)
        mStopButton_->setEnabled(true);
}

void AVPlayerPlaybackViewController::disablePlayerButtons()
{
    if (mPlayButton_)
        mPlayButton_->setEnabled(false);
    if (mStopButton_)
        mStopButton_->setEnabled(false);
}

void AVPlayerPlaybackViewController::syncPlayPauseButtons()
{
    if (isPlaying())
        showStopButton();
    else
        showPlayButton();
}
