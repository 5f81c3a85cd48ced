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
    // The asset's values load off the main thread (a network movie's take as
    // long as its server does), and the status changes on a later turn, like
    // the phone's, never inside the call that handed the item over.
    std::weak_ptr<AVPlayerItem> weak = self<AVPlayerItem>();
    auto loaded = [weak] {
        if (auto item = weak.lock())
            item->prepare();
    };
    if (asset_)
        asset_->loadValuesAsynchronously(loaded);
    else
        NSRunLoop::mainRunLoop().post(loaded);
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
    if (!error.localizedDescription.empty()) {
        settle(AVPlayerItemStatusFailed, error);
        return;
    }
    // Ready, or failed, once the decoder has opened the first file on its
    // thread (decoderMovedOn); the sound opens its files meanwhile.
    std::weak_ptr<AVPlayerItem> weak = self<AVPlayerItem>();
    decoder_ = std::make_unique<MovieDecoder>(segments);
    decoder_->start([weak] {
        if (auto item = weak.lock())
            item->decoderMovedOn();
    });
    sound_ = std::make_unique<MovieSound>(segments, [weak] {
        auto item = weak.lock();
        if (item && item->player_ && item->status_ == AVPlayerItemStatusReadyToPlay)
            item->player_->soundMovedOn();
    });
}

void AVPlayerItem::settle(AVPlayerItemStatus status, NSError error)
{
    if (status == AVPlayerItemStatusFailed) {
        if (error.localizedDescription.empty())
            error = NSError { "AVFoundationErrorDomain", -11800, "The operation could not be completed", "The item cannot be played." };
        error_ = error;
        // What failed reads nothing more.
        sound_.reset();
    }
    status_ = status;
    didChangeValueForKey("status");
    if (player_)
        player_->itemStatusChanged(this);
}

void AVPlayerItem::decoderMovedOn()
{
    if (status_ == AVPlayerItemStatusUnknown) {
        if (decoder_->opened())
            settle(AVPlayerItemStatusReadyToPlay);
        else if (decoder_->failed())
            settle(AVPlayerItemStatusFailed, decoder_->openError());
        return;
    }
    if (status_ != AVPlayerItemStatusReadyToPlay)
        return;
    if (decoder_->failed()) {
        // Read to here and no further (a damaged stream, a server that
        // stopped sending): the item fails as one that never opened does.
        settle(AVPlayerItemStatusFailed, NSError { "AVFoundationErrorDomain", -11800, "The operation could not be completed", "The movie could not be read any further." });
        return;
    }
    if (player_)
        player_->decoderMovedOn();
}
