#include "platform/media/AVPlayer.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/MovieDecoder.h"
#include "platform/media/MovieSound.h"
#include "platform/media/AudioOutput.h"

#include <algorithm>
#include <cmath>

namespace {
// Times within this of the end count as the end (decimal clock steps).
constexpr double kEndSlack = 1e-6;
// The longest the start at a new place waits for its sound, from the first
// tick that waited.
constexpr double kLongestSoundWait = 0.5;
}

struct AVPlayer::TimeObserver : public NSObject {
    double interval { 0.1 };
    std::function<void(CMTime)> block;
    NSRunLoop::TaskId task { 0 };
};

AVPlayer::~AVPlayer()
{
    stopSound();
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    if (tickTask_)
        loop.cancelTask(tickTask_);
    for (auto& observer : timeObservers_)
        if (observer->task)
            loop.cancelTask(observer->task);
    for (AVPlayerLayer* layer : layers_)
        layer->playerWentAway(this);
    if (item_)
        item_->attachToPlayer(nullptr);
}

std::shared_ptr<AVPlayer> AVPlayer::playerWithPlayerItem(const std::shared_ptr<AVPlayerItem>& item)
{
    auto player = alloc<AVPlayer>();
    player->replaceCurrentItemWithPlayerItem(item);
    return player;
}

std::shared_ptr<AVPlayer> AVPlayer::playerWithURL(const std::shared_ptr<NSURL>& url)
{
    return playerWithPlayerItem(AVPlayerItem::playerItemWithURL(url));
}

bool AVPlayer::running() const
{
    return rate_ != 0 && item_ && item_->status() == AVPlayerItemStatusReadyToPlay;
}

double AVPlayer::itemSeconds() const
{
    return item_ && item_->status() == AVPlayerItemStatusReadyToPlay ? item_->seconds_ : 0;
}

double AVPlayer::currentSeconds() const
{
    if (!item_)
        return 0;
    double time = anchorTime_;
    if (running() && !awaitingStart_)
        time += (NSRunLoop::mainRunLoop().now() - anchorClock_) * rate_;
    double end = itemSeconds();
    return std::clamp(time, 0.0, end > 0 ? end : std::max(0.0, time));
}

CMTime AVPlayer::currentTime() const
{
    if (!item_)
        return kCMTimeZero;
    return CMTimeMakeWithSeconds(currentSeconds(), NSEC_PER_SEC_TIMESCALE);
}

void AVPlayer::replaceCurrentItemWithPlayerItem(const std::shared_ptr<AVPlayerItem>& item)
{
    if (item == item_)
        return;
    stopSound();
    if (tickTask_)
        NSRunLoop::mainRunLoop().cancelTask(tickTask_);
    tickTask_ = 0;
    if (item_ && item_->player_ == this)
        item_->attachToPlayer(nullptr);
    item_ = item;
    pictureSize_ = { 0, 0 };
    anchorTime_ = 0;
    anchorClock_ = NSRunLoop::mainRunLoop().now();
    awaitingStart_ = false;
    startHeldSince_.reset();
    placeStarted_ = false;
    endReported_ = false;
    if (item_) {
        item_->attachToPlayer(this);
        if (item_->status() == AVPlayerItemStatusReadyToPlay)
            itemStatusChanged(item_.get());
    }
    if (!item_)
        for (AVPlayerLayer* layer : layers_)
            layer->showPicture(nullptr, 0, 0);
    didChangeValueForKey("currentItem");
}

void AVPlayer::itemStatusChanged(AVPlayerItem* item)
{
    if (item != item_.get())
        return;
    if (item->status() == AVPlayerItemStatusFailed) {
        // A movie that can no longer be read stops where it is, its last
        // picture still showing; nothing ticks for it any more.
        stopSound();
        setRate(0);
        stopTicking();
        return;
    }
    if (item->status() != AVPlayerItemStatusReadyToPlay)
        return;
    // Time starts running now that there is something to show.
    anchorClock_ = NSRunLoop::mainRunLoop().now();
    fitPicturesToLayers();
    item_->decoder_->seek(anchorTime_);
    // The first picture comes from a tick, playing or paused.
    scheduleTick(0);
    if (running())
        for (auto& observer : timeObservers_)
            scheduleObserver(observer);
    NSNotificationCenter::defaultCenter().postNotificationName(MPMediaPlaybackIsPreparedToPlayDidChangeNotification, self<AVPlayer>());
}

void AVPlayer::decoderMovedOn()
{
    // What the last tick found missing is there (or the end, or a failure).
    if (item_ && item_->status() == AVPlayerItemStatusReadyToPlay)
        tick();
}

void AVPlayer::soundMovedOn()
{
    // What the start waits for may be there.
    if (awaitingStart_ && item_ && item_->status() == AVPlayerItemStatusReadyToPlay)
        tick();
}

void AVPlayer::stopTicking()
{
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    if (tickTask_)
        loop.cancelTask(tickTask_);
    tickTask_ = 0;
    for (auto& observer : timeObservers_) {
        if (observer->task)
            loop.cancelTask(observer->task);
        observer->task = 0;
    }
}

void AVPlayer::setRate(float rate)
{
    if (rate == rate_)
        return;
    stopSound();
    anchorTime_ = currentSeconds();
    anchorClock_ = NSRunLoop::mainRunLoop().now();
    startHeldSince_.reset();
    placeStarted_ = false;
    rate_ = rate;
    if (running()) {
        // Playing on from the very end (action at end "none") reports the end again.
        scheduleTick(0);
        for (auto& observer : timeObservers_)
            if (!observer->task)
                scheduleObserver(observer);
    } else {
        stopTicking();
    }
    didChangeValueForKey("rate");
}

void AVPlayer::seekToTime(CMTime time, CMTime, CMTime)
{
    if (!item_ || !CMTIME_IS_VALID(time))
        return;
    double seconds = CMTimeGetSeconds(time);
    if (!std::isfinite(seconds))
        return;
    double end = itemSeconds();
    anchorTime_ = std::max(0.0, end > 0 ? std::min(seconds, end) : seconds);
    anchorClock_ = NSRunLoop::mainRunLoop().now();
    startHeldSince_.reset();
    placeStarted_ = false;
    if (anchorTime_ < end - kEndSlack)
        endReported_ = false;
    if (item_->status() != AVPlayerItemStatusReadyToPlay)
        return;
    stopSound();
    fitPicturesToLayers();
    item_->decoder_->seek(anchorTime_);
    scheduleTick(0);
    std::weak_ptr<AVPlayer> weak = self<AVPlayer>();
    NSRunLoop::mainRunLoop().post([weak] {
        if (auto player = weak.lock())
            player->fireTimeObservers();
    });
}

void AVPlayer::scheduleTick(double delay)
{
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    if (tickTask_)
        loop.cancelTask(tickTask_);
    std::weak_ptr<AVPlayer> weak = self<AVPlayer>();
    tickTask_ = loop.dispatchAfter(delay, [weak] {
        if (auto player = weak.lock()) {
            player->tickTask_ = 0;
            player->tick();
        }
    });
}

void AVPlayer::tick()
{
    if (!item_ || item_->status() != AVPlayerItemStatusReadyToPlay)
        return;
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    MovieDecoder& decoder = *item_->decoder_;
    MovieSound* sound = item_->sound_.get();
    // Time stood at its anchor while the start was decoded.
    if (awaitingStart_)
        anchorClock_ = loop.now();
    bool late = false;
    double nextFrame = -1;
    double time = currentSeconds();
    double end = itemSeconds();
    size_t soundFrame = MovieSound::frameAt(time);
    fitPicturesToLayers();
    CGImageRef picture = decoder.frameAt(time, &late, &nextFrame);
    if (sound)
        sound->follow(soundFrame);
    // Nothing decoded yet since the start or the last seek: the movie's time
    // waits at its anchor for the first picture rather than run on without
    // it and drop the frames it ran past; and for the sound there, when it is
    // to be heard, rather than start its voice on silence. The decoder's and
    // the sound's listeners tick again.
    bool pictureMissing = !picture && decoder.decodingFirstPicture();
    bool soundMissing = rate_ == 1 && !placeStarted_ && !soundVoice_ && sound && time < end - kEndSlack && !sound->readyAt(soundFrame);
    bool holding = running() && (pictureMissing || soundMissing);
    if (holding && !startHeldSince_)
        startHeldSince_ = loop.now();
    // The sound holds the start a moment at most (a network movie's may be
    // slow to come): then the picture starts, and the voice joins at its
    // place once the sound there is decoded (startSound, at every tick).
    double soundDeadline = startHeldSince_.value_or(0) + kLongestSoundWait;
    if (holding && !pictureMissing && loop.now() >= soundDeadline)
        holding = false;
    awaitingStart_ = holding;
    if (!awaitingStart_) {
        startHeldSince_.reset();
        placeStarted_ = running();
    }
    if (awaitingStart_) {
        if (tickTask_)
            loop.cancelTask(tickTask_);
        tickTask_ = 0;
        if (!pictureMissing) {
            // The place's picture shows while time waits for its sound.
            showPicture(picture);
            scheduleTick(soundDeadline - loop.now());
        }
        return;
    }
    if (picture) {
        if (late)
            ++lateFrames_;
        ++shownFrames_;
        showPicture(picture);
    }
    // Paused, a missing frame is brought by the decoder's listener.
    if (!running())
        return;
    if (time < end - kEndSlack)
        startSound(soundFrame);
    if (time >= end - kEndSlack) {
        stopSound();
        if (endReported_)
            return;
        endReported_ = true;
        if (actionAtItemEnd_ == AVPlayerActionAtItemEndPause)
            setRate(0);
        auto item = item_;
        NSNotificationCenter::defaultCenter().postNotificationName(AVPlayerItemDidPlayToEndTimeNotification, item);
        return;
    }
    // Next: the start of the next frame, or the end, whichever comes first.
    // When the decoder is behind, look again after one frame's length (or
    // sooner, when its listener says the frame is there).
    if (nextFrame <= time)
        nextFrame = time + 1 / std::max(1.0, item_->frameRate_);
    double target = std::min(nextFrame, end);
    scheduleTick(std::max(0.0, (target - time) / std::fabs(rate_)));
}

void AVPlayer::showFrame()
{
    if (!item_ || item_->status() != AVPlayerItemStatusReadyToPlay)
        return;
    fitPicturesToLayers();
    showPicture(item_->decoder_->frameAt(currentSeconds()));
}

void AVPlayer::showPicture(const CGImageRef& picture)
{
    // Until the new position has a picture the layers keep the last one: a
    // seek (a slider dragged, a loop back to the start) must not blank the movie.
    if (!picture)
        return;
    MovieDecoder& decoder = *item_->decoder_;
    for (AVPlayerLayer* layer : layers_)
        layer->showPicture(picture, decoder.videoWidth(), decoder.videoHeight());
}

void AVPlayer::startSound(size_t frame)
{
    if (soundVoice_ || rate_ != 1 || !running())
        return;
    MovieSound* sound = item_->sound_.get();
    if (!sound || !sound->hasSound() || !sound->readyAt(frame))
        return;
    soundVoice_ = AudioOutput::shared().startVoice(sound->stream(), frame, 1.0f);
}

void AVPlayer::stopSound()
{
    if (soundVoice_)
        AudioOutput::shared().stopVoice(soundVoice_);
    soundVoice_ = 0;
}

void AVPlayer::fitPicturesToLayers()
{
    // The largest layer gets its pixels 1:1; a smaller one showing the same
    // player scales them down.
    std::pair<int, int> size { 0, 0 };
    MovieDecoder& decoder = *item_->decoder_;
    for (AVPlayerLayer* layer : layers_) {
        auto wanted = layer->pictureSizeForVideo(decoder.videoWidth(), decoder.videoHeight());
        if (int64_t(wanted.first) * wanted.second > int64_t(size.first) * size.second)
            size = wanted;
    }
    if (size == pictureSize_)
        return;
    pictureSize_ = size;
    decoder.setPictureSize(size.first, size.second);
}

std::shared_ptr<NSObject> AVPlayer::addPeriodicTimeObserverForInterval(CMTime interval, std::function<void(CMTime)> block)
{
    auto observer = alloc<TimeObserver>();
    double seconds = CMTimeGetSeconds(interval);
    observer->interval = std::isfinite(seconds) && seconds > 0 ? seconds : 0.1;
    observer->block = std::move(block);
    timeObservers_.push_back(observer);
    if (running())
        scheduleObserver(observer);
    return observer;
}

void AVPlayer::removeTimeObserver(const std::shared_ptr<NSObject>& token)
{
    auto found = std::find_if(timeObservers_.begin(), timeObservers_.end(), [&](const auto& observer) { return observer == token; });
    if (found == timeObservers_.end())
        return;
    if ((*found)->task)
        NSRunLoop::mainRunLoop().cancelTask((*found)->task);
    timeObservers_.erase(found);
}

void AVPlayer::scheduleObserver(const std::shared_ptr<TimeObserver>& observer)
{
    std::weak_ptr<AVPlayer> weakPlayer = self<AVPlayer>();
    std::weak_ptr<TimeObserver> weakObserver = observer;
    observer->task = NSRunLoop::mainRunLoop().dispatchAfter(observer->interval, [weakPlayer, weakObserver] {
        auto player = weakPlayer.lock();
        auto observer = weakObserver.lock();
        if (!player || !observer)
            return;
        observer->task = 0;
        if (!player->running())
            return;
        // Reschedule first: the block may remove this observer.
        player->scheduleObserver(observer);
        auto block = observer->block;
        if (block)
            block(player->currentTime());
    });
}

void AVPlayer::fireTimeObservers()
{
    auto observers = timeObservers_;
    for (auto& observer : observers)
        if (observer->block && std::find(timeObservers_.begin(), timeObservers_.end(), observer) != timeObservers_.end())
            observer->block(currentTime());
}

void AVPlayer::addLayer(AVPlayerLayer* layer)
{
    if (std::find(layers_.begin(), layers_.end(), layer) == layers_.end())
        layers_.push_back(layer);
    showFrame();
}

void AVPlayer::removeLayer(AVPlayerLayer* layer)
{
    std::erase(layers_, layer);
}
