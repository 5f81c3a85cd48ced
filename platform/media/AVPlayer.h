#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/media/CMTime.h"
#include "platform/media/KeyValueObserving.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AVPlayerItem;
class AVPlayerLayer;
class CGImage;
class NSURL;

enum AVPlayerActionAtItemEnd {
    AVPlayerActionAtItemEndAdvance = 0,
    AVPlayerActionAtItemEndPause = 1,
    AVPlayerActionAtItemEndNone = 2,
};

// Posted (object: the player) once the player's item is ready and its first
// picture can be shown.
inline constexpr const char* MPMediaPlaybackIsPreparedToPlayDidChangeNotification = "MPMediaPlaybackIsPreparedToPlayDidChangeNotification";

// Plays one item. Time follows the run loop's clock at the player's rate (so
// under the tests' virtual clock a movie steps with the clock); decoding runs
// on the item's own thread, and the pictures reach the player's layers on the
// main run loop, one per frame of the video. The main thread never waits for
// the decoder: a frame not decoded in time shows late (the last picture
// stays until then), and the decoder tells the player when it is there.
// Played from a new place (the start, a seek, play after a pause), time
// stands until that place has its picture and, at rate 1, its sound decoded:
// picture and sound start there together (the place's picture shows while
// time waits for the sound). A sound not there half a second after the
// start began to wait holds the picture no longer: it joins the running
// picture at its place once decoded.
class AVPlayer : public NSObject, public KeyValueObservable {
public:
    ~AVPlayer() override;
    static std::shared_ptr<AVPlayer> playerWithPlayerItem(const std::shared_ptr<AVPlayerItem>& item);
    static std::shared_ptr<AVPlayer> playerWithURL(const std::shared_ptr<NSURL>& url);

    const std::shared_ptr<AVPlayerItem>& currentItem() const { return item_; }
    // Null stops showing anything; observe "currentItem".
    void replaceCurrentItemWithPlayerItem(const std::shared_ptr<AVPlayerItem>& item);

    float rate() const { return rate_; }
    // Observe "rate". Time runs from where it stands at the new rate.
    void setRate(float rate);
    void play() { setRate(1); }
    void pause() { setRate(0); }

    AVPlayerActionAtItemEnd actionAtItemEnd() const { return actionAtItemEnd_; }
    void setActionAtItemEnd(AVPlayerActionAtItemEnd action) { actionAtItemEnd_ = action; }

    CMTime currentTime() const;
    // Tolerances are accepted for the phone's signature; every seek is exact.
    void seekToTime(CMTime time, CMTime toleranceBefore, CMTime toleranceAfter);
    void seekToTime(CMTime time) { seekToTime(time, kCMTimeZero, kCMTimeZero); }

    // addPeriodicTimeObserverForInterval:queue:main usingBlock: - called on the
    // main run loop every `interval` while time runs, and after each seek.
    // Keep the token; removeTimeObserver ends it.
    std::shared_ptr<NSObject> addPeriodicTimeObserverForInterval(CMTime interval, std::function<void(CMTime)> block);
    void removeTimeObserver(const std::shared_ptr<NSObject>& token);

    // The layers showing this player (AVPlayerLayer registers itself).
    void addLayer(AVPlayerLayer* layer);
    void removeLayer(AVPlayerLayer* layer);

    // The sound output's voice playing the item's sound track (0 when none):
    // it runs while time runs at rate 1, from the current time, and starts
    // only once the sound there is decoded.
    uint64_t soundVoice() const { return soundVoice_; }

    // Pictures shown whose frame was not decoded in time.
    uint64_t lateFrames() const { return lateFrames_; }
    uint64_t shownFrames() const { return shownFrames_; }

private:
    friend class AVPlayerItem;
    struct TimeObserver;
    void itemStatusChanged(AVPlayerItem* item);
    void decoderMovedOn();
    void soundMovedOn();
    void stopTicking();
    double itemSeconds() const;
    double currentSeconds() const;
    void scheduleTick(double delay);
    void tick();
    void showFrame();
    void showPicture(const std::shared_ptr<const CGImage>& picture);
    void fitPicturesToLayers();
    void startSound(size_t frame);
    void stopSound();
    void fireTimeObservers();
    void scheduleObserver(const std::shared_ptr<TimeObserver>& observer);
    bool running() const;

    std::shared_ptr<AVPlayerItem> item_;
    float rate_ { 0 };
    AVPlayerActionAtItemEnd actionAtItemEnd_ { AVPlayerActionAtItemEndPause };
    double anchorTime_ { 0 };  // item seconds at anchorClock_
    double anchorClock_ { 0 };
    // Playing from a new place whose picture, or sound, is not decoded yet:
    // time stands at its anchor until both are (the sound for half a second
    // at most), since the clock time in startHeldSince_. Once time has run
    // from the place, a sound still missing holds it no more.
    bool awaitingStart_ { false };
    std::optional<double> startHeldSince_;
    bool placeStarted_ { false };
    bool endReported_ { false };
    NSRunLoop::TaskId tickTask_ { 0 };
    std::vector<AVPlayerLayer*> layers_;
    std::vector<std::shared_ptr<TimeObserver>> timeObservers_;
    std::pair<int, int> pictureSize_ { 0, 0 };
    uint64_t soundVoice_ { 0 };
    uint64_t lateFrames_ { 0 };
    uint64_t shownFrames_ { 0 };
};
