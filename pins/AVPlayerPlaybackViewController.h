#pragma once

#include "platform/foundation/NSError.h"
#include "platform/graphics/CGImage.h"
#include "platform/media/CMTime.h"
#include "platform/media/KeyValueObserving.h"
#include "platform/uikit/UIViewController.h"

#include <memory>
#include <optional>

class AVAsset;
class AVPlayer;
class AVPlayerItem;
class AVPlayerPlaybackView;
class NSURL;
class UIBarButtonItem;
class UISlider;
class UIToolbar;
struct NSNotification;

// Told when a movie that plays once has ended (or the user left it). A
// delegate object without this interface does not answer the message.
class AVPlayerPlaybackDelegate {
public:
    virtual ~AVPlayerPlaybackDelegate() = default;
    virtual void endPlaybackMovie(NSObject* object) = 0;
};

// Plays one movie of the content inside the organ picture. Clips shorter than
// 5 s loop without end (26 copies back to back, then from the start again);
// longer clips play once and then tell the delegate. The view is built in
// code: the picture, a toolbar with the play button and the position slider,
// and a stop button kept for the bar's enabled state.
class AVPlayerPlaybackViewController : public UIViewController {
public:
    static constexpr double kLoopBelowSeconds = 5;
    static constexpr int kLoopCopies = 26;

    ~AVPlayerPlaybackViewController() override;
    void init() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    const std::shared_ptr<NSURL>& URL() const { return mURL; }
    // Does nothing when given the very address object already set.
    void setURL(const std::shared_ptr<NSURL>& url);

    void play(NSObject* sender);
    void play() { play(nullptr); }
    void pause(NSObject* sender);
    void pause() { pause(nullptr); }
    void stop();
    bool isPlaying() const;
    bool isScrubbing() const { return mRestoreAfterScrubbingRate != 0; }
    bool inPrepair() const;
    // The preparation failed (alert shown): the movie will never start, so
    // the main screen lets the user leave it although it is still "preparing".
    bool failedToPrepare() const { return failedToPrepare_; }
    // The frame on show now; null without an item.
    CGImageRef screenshot();

    void beginScrubbing(UISlider* sender);
    void scrub(UISlider* sender);
    void endScrubbing(UISlider* sender);

    const std::shared_ptr<AVPlayerPlaybackView>& mPlaybackView() const { return mPlaybackView_; }
    const std::shared_ptr<UISlider>& mScrubber() const { return mScrubber_; }
    const std::shared_ptr<UIToolbar>& mToolbar() const { return mToolbar_; }
    const std::shared_ptr<UIBarButtonItem>& mPlayButton() const { return mPlayButton_; }
    const std::shared_ptr<UIBarButtonItem>& mStopButton() const { return mStopButton_; }
    const std::shared_ptr<AVPlayer>& player() const { return mPlayer; }
    const std::shared_ptr<AVPlayerItem>& mPlayerItem() const { return mPlayerItem_; }
    bool loop() const { return loop_; }
    std::shared_ptr<NSObject> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NSObject>& delegate) { delegate_ = delegate; }
    const std::string& title() const { return title_; }

    // Internal steps, public as the phone's were.
    void syncScrubber();
    void initScrubberTimer();
    void removePlayerTimeObserver();
    void enableScrubber();
    void disableScrubber();
    void enablePlayerButtons();
    void disablePlayerButtons();
    void syncPlayPauseButtons();
    void showStopButton() { }
    void showPlayButton() { }
    void setViewDisplayName();
    CMTime playerItemDuration() const;
    void prepareToPlayAsset(const std::shared_ptr<AVAsset>& asset, const std::vector<std::string>& keys);
    void assetFailedToPrepareForPlayback(const NSError& error);
    void playerItemDidReachEnd(const NSNotification& notification);

private:
    std::shared_ptr<AVAsset> makeAsset(const std::shared_ptr<AVAsset>& asset);
    void observeStatus();
    void observeRate();
    void observeCurrentItem();
    void stopObservingItem();
    void addTimeObserver(double interval);
    double scrubberInterval(double duration) const;

    std::shared_ptr<AVPlayerPlaybackView> mPlaybackView_;
    std::shared_ptr<UISlider> mScrubber_;
    std::shared_ptr<UIToolbar> mToolbar_;
    std::shared_ptr<UIBarButtonItem> mPlayButton_;
    std::shared_ptr<UIBarButtonItem> mStopButton_;
    float mRestoreAfterScrubbingRate { 0 };
    std::shared_ptr<NSObject> mTimeObserver;
    std::shared_ptr<NSURL> mURL;
    std::shared_ptr<AVPlayer> mPlayer;
    std::shared_ptr<AVPlayerItem> mPlayerItem_;
    bool loop_ { false };
    std::weak_ptr<NSObject> delegate_;

    KeyValueObservable::Token statusToken_ { 0 };
    KeyValueObservable::Token rateToken_ { 0 };
    KeyValueObservable::Token currentItemToken_ { 0 };
    bool failedToPrepare_ { false };
    std::string title_;
};
