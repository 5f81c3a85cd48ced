#include "platform/media/AVPlayerItem.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/MovieDecoder.h"
#include "platform/media/MovieSound.h"

std::shared_ptr<AVPlayerItem> AVPlayerItem::playerItemWithAsset(const std::shared_ptr<AVAsset>& asset)
{
    auto item = alloc<AVPlayerItem>();
    item->asset_ = asset;
    return item;
}

std::shared_ptr<AVPlayerItem> AVPlayerItem::playerItemWithURL(const std::shared_ptr<NSURL>& url)
{
    return playerItemWithAsset(AVURLAsset::URLAssetWithURL(url));
}

AVPlayerItem::~AVPlayerItem() = default;

CMTime AVPlayerItem::duration() const
{
    if (status_ != AVPlayerItemStatusReadyToPlay)
        return kCMTimeInvalid;
    return asset_->duration();
}

CMTime AVPlayerItem::currentTime() const
{
    if (!player_)
        return kCMTimeZero;
    return player_->currentTime();
}

void AVPlayerItem::seekToTime(CMTime time)
{
    if (player_)
        player_->seekToTime(time, kCMTimeZero, kCMTimeZero);
}

void AVPlayerItem::attachToPlayer(AVPlayer* player)
{
    player_ = player;
    if (!player || preparing_ || status_ != AVPlayerItemStatusUnknown)
        return;
    preparing_ = true;
    // Like the phone, the status changes on a later turn, never inside the
    // call that handed the item over.
    std::weak_ptr<AVPlayerItem> weak = self<AVPlayerItem>();
    NSRunLoop::mainRunLoop().post([weak] {
        if (auto item = weak.lock())
            item->prepare();
    });
}

void AVPlayerItem::prepare()
{
    NSError error;
    std::vector<AVAssetSegment> segments;
    if (asset_ && asset_->statusOfValueForKey("tracks", &error) == AVKeyValueStatusLoaded) {
        segments = asset_->segments();
        seconds_ = CMTimeGetSeconds(asset_->duration());
        frameRate_ = asset_->frameRate();
    }
    auto decoder = std::make_unique<MovieDecoder>(segments);
    std::weak_ptr<AVPlayerItem> weak = self<AVPlayerItem>();
    auto listener = [weak] {
        if (auto item = weak.lock())
            item->decoderMovedOn();
    };
    if (error.localizedDescription.empty() && decoder->start(&error, listener)) {
        decoder_ = std::move(decoder);
        sound_ = std::make_unique<MovieSound>(segments, [weak] {
            auto item = weak.lock();
            if (item && item->player_ && item->status_ == AVPlayerItemStatusReadyToPlay)
                item->player_->soundTracksKnown();
        });
        status_ = AVPlayerItemStatusReadyToPlay;
    } else {
        if (error.localizedDescription.empty())
            error = NSError { "AVFoundationErrorDomain", -11800, "The operation could not be completed", "The item cannot be played." };
        error_ = error;
        status_ = AVPlayerItemStatusFailed;
    }
    didChangeValueForKey("status");
    if (player_)
        player_->itemStatusChanged(this);
}

void AVPlayerItem::decoderMovedOn()
{
    if (status_ != AVPlayerItemStatusReadyToPlay)
        return;
    if (decoder_->failed()) {
        // Read to here and no further (a damaged stream, a server that
        // stopped sending): the item fails as one that never opened does.
        error_ = NSError { "AVFoundationErrorDomain", -11800, "The operation could not be completed", "The movie could not be read any further." };
        status_ = AVPlayerItemStatusFailed;
        didChangeValueForKey("status");
        if (player_)
            player_->itemStatusChanged(this);
        return;
    }
    if (player_)
        player_->decoderMovedOn();
}
