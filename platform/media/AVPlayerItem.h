#pragma once

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/media/AVAsset.h"
#include "platform/media/KeyValueObserving.h"

#include <memory>
#include <optional>

class AVPlayer;
class MovieDecoder;
class MovieSound;

enum AVPlayerItemStatus {
    AVPlayerItemStatusUnknown = 0,
    AVPlayerItemStatusReadyToPlay = 1,
    AVPlayerItemStatusFailed = 2,
};

// Posted (object: the item) when the item's time reaches its end.
inline constexpr const char* AVPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";

// One asset as a player plays it. Its status is unknown until a player takes
// it; then, once its movie has been opened on other threads (however long a
// server takes, the main thread never waits for it), ready to play or failed
// (observe "status"). A ready item fails later when its movie cannot be read
// on (decoding fails, or a network read times out).
class AVPlayerItem : public NSObject, public KeyValueObservable {
public:
    ~AVPlayerItem() override;
    static std::shared_ptr<AVPlayerItem> playerItemWithAsset(const std::shared_ptr<AVAsset>& asset);
    static std::shared_ptr<AVPlayerItem> playerItemWithURL(const std::shared_ptr<NSURL>& url);

    const std::shared_ptr<AVAsset>& asset() const { return asset_; }
    AVPlayerItemStatus status() const { return status_; }
    const std::optional<NSError>& error() const { return error_; }
    // The asset's duration once ready; invalid before.
    CMTime duration() const;
    // The time of the player that plays it (zero when none).
    CMTime currentTime() const;
    // seekToTime: on the item itself (the looping end-of-item handlers do this).
    void seekToTime(CMTime time);

private:
    friend class AVPlayer;
    void attachToPlayer(AVPlayer* player);
    void prepare();
    void settle(AVPlayerItemStatus status, NSError error = {});
    void decoderMovedOn();

    std::shared_ptr<AVAsset> asset_;
    AVPlayerItemStatus status_ { AVPlayerItemStatusUnknown };
    std::optional<NSError> error_;
    double seconds_ { 0 };
    double frameRate_ { 25 };
    bool preparing_ { false };
    std::unique_ptr<MovieDecoder> decoder_;
    std::unique_ptr<MovieSound> sound_;
    AVPlayer* player_ { nullptr }; // the player whose current item this is
};
