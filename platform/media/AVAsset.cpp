/*
 * Answers questions about a playable asset, either by summing its segments or by reading a media
 * file. AVURLAsset keeps what the file told in values_, and its property methods call load()
 * before they look there. Two paths fill values_: load() reads on the calling thread, while
 * loadValuesAsynchronously reads on a MediaWorker and posts the result to the main run loop. Both
 * end in adopt(), where the first result wins and the waiting completions are released.
 */
#include "platform/media/AVAsset.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/MediaFile.h"
#include "platform/media/MediaWorker.h"

#include <cmath>

AVKeyValueStatus AVAsset::statusOfValueForKey(const std::string&, NSError*)
{
    return AVKeyValueStatusLoaded;
}

void AVAsset::loadValuesAsynchronously(std::function<void()> completion)
{
    // Loaded already (a composition's ranges were read as they were inserted).
    NSRunLoop::mainRunLoop().post(std::move(completion));
}

CMTime AVAsset::duration()
{
    double seconds = 0;
    for (const AVAssetSegment& segment : segments())
        seconds += segment.length;
    return CMTimeMakeWithSeconds(seconds, 600);
}

bool AVAsset::isPlayable()
{
    return !segments().empty();
}

std::vector<AVAssetTrack> AVAsset::tracks()
{
    return {};
}

// Goes through the virtual tracks(), so a subclass that overrides tracks() gets the filtering with
// it.
std::vector<AVAssetTrack> AVAsset::tracksWithMediaType(const std::string& mediaType)
{
    std::vector<AVAssetTrack> result;
    for (const AVAssetTrack& track : tracks())
        if (track.mediaType == mediaType)
            result.push_back(track);
    return result;
}

std::shared_ptr<AVURLAsset> AVURLAsset::URLAssetWithURL(const std::shared_ptr<NSURL>& url)
{
    auto asset = alloc<AVURLAsset>();
    asset->url_ = url;
    return asset;
}

// The loader, if any, stops with the asset (MediaWorker).
AVURLAsset::~AVURLAsset() = default;

// Static and given all it needs, so the worker can run it without touching the asset's fields. A
// failed open returns the defaults with the error set: 0 seconds, 25 pictures per second, no
// tracks.
AVURLAsset::Values AVURLAsset::read(const std::shared_ptr<NSURL>& url, const std::atomic<bool>* cancel)
{
    Values values;
    NSError error;
    std::unique_ptr<MediaFile> file = url ? MediaFile::open(*url, &error, cancel) : nullptr;
    if (!file) {
        if (!url)
            error = NSError { "AVFoundationErrorDomain", -11800, "The operation could not be completed", "No address was given." };
        values.error = error;
        return values;
    }
    values.seconds = file->duration();
    values.frameRate = file->frameRate();
    values.video = file->hasVideo();
    values.audio = file->hasAudio();
    values.title = file->title();
    return values;
}

void AVURLAsset::load()
{
    // Does not wait for a worker that is already reading: the file is then read a second time, and
    // adopt() drops whichever result comes later.
    if (!loaded_)
        adopt(read(url_, nullptr));
}

void AVURLAsset::adopt(Values values)
{
    // A value asked for meanwhile loaded it on the spot.
    if (!loaded_) {
        loaded_ = true;
        values_ = std::move(values);
    }
    // Posted rather than called, so no completion runs inside the property call that caused the
    // load.
    for (auto& completion : waiting_)
        NSRunLoop::mainRunLoop().post(std::move(completion));
    waiting_.clear();
}

void AVURLAsset::loadValuesAsynchronously(std::function<void()> completion)
{
    if (loaded_) {
        NSRunLoop::mainRunLoop().post(std::move(completion));
        return;
    }
    waiting_.push_back(std::move(completion));
    // One worker serves all the callers; later ones only join waiting_.
    if (loader_)
        return;
    loader_ = std::make_unique<MediaWorker>();
    // The job holds a weak reference and its own copy of the address, so loading does not keep the
    // asset alive. A result that arrives after the asset has gone is dropped.
    std::weak_ptr<AVURLAsset> weak = self<AVURLAsset>();
    loader_->start([weak, url = url_, cancel = loader_->cancelFlag()] {
        Values values = read(url, cancel);
        NSRunLoop::mainRunLoop().post([weak, values = std::move(values)]() mutable {
            if (auto asset = weak.lock())
                asset->adopt(std::move(values));
        });
    });
}

AVKeyValueStatus AVURLAsset::statusOfValueForKey(const std::string&, NSError* error)
{
    load();
    if (values_.error) {
        if (error)
            *error = *values_.error;
        return AVKeyValueStatusFailed;
    }
    return AVKeyValueStatusLoaded;
}

CMTime AVURLAsset::duration()
{
    load();
    if (values_.error)
        return kCMTimeInvalid;
    // Microseconds: FFmpeg's own resolution for container lengths.
    return CMTimeMake(static_cast<int64_t>(std::llround(values_.seconds * 1e6)), 1000000);
}

bool AVURLAsset::isPlayable()
{
    load();
    return !values_.error && (values_.video || values_.audio) && values_.seconds > 0;
}

std::vector<AVAssetTrack> AVURLAsset::tracks()
{
    load();
    std::vector<AVAssetTrack> result;
    if (values_.video)
        result.push_back({ AVMediaTypeVideo });
    if (values_.audio)
        result.push_back({ AVMediaTypeAudio });
    return result;
}

std::vector<AVMetadataItem> AVURLAsset::commonMetadata()
{
    load();
    if (values_.title.empty())
        return {};
    return { AVMetadataItem { AVMetadataCommonKeyTitle, values_.title } };
}

std::vector<AVAssetSegment> AVURLAsset::segments()
{
    load();
    // With no segments, a composition refuses any range of this asset and an image generator finds
    // no picture.
    if (values_.error || values_.seconds <= 0)
        return {};
    return { AVAssetSegment { url_, 0, values_.seconds } };
}

double AVURLAsset::frameRate()
{
    load();
    return values_.frameRate;
}
