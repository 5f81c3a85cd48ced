#include "platform/media/AVAsset.h"

#include "platform/foundation/NSURL.h"
#include "platform/media/MediaFile.h"

#include <cmath>

AVKeyValueStatus AVAsset::statusOfValueForKey(const std::string&, NSError*)
{
    return AVKeyValueStatusLoaded;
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

void AVURLAsset::load()
{
    if (loaded_)
        return;
    loaded_ = true;
    NSError error;
    std::unique_ptr<MediaFile> file = url_ ? MediaFile::open(*url_, &error) : nullptr;
    if (!file) {
        if (!url_)
            error = NSError { "AVFoundationErrorDomain", -11800, "The operation could not be completed", "No address was given." };
        loadError_ = error;
        return;
    }
    seconds_ = file->duration();
    frameRate_ = file->frameRate();
    video_ = file->hasVideo();
    audio_ = file->hasAudio();
    title_ = file->title();
}

AVKeyValueStatus AVURLAsset::statusOfValueForKey(const std::string&, NSError* error)
{
    load();
    if (loadError_) {
        if (error)
            *error = *loadError_;
        return AVKeyValueStatusFailed;
    }
    return AVKeyValueStatusLoaded;
}

CMTime AVURLAsset::duration()
{
    load();
    if (loadError_)
        return kCMTimeInvalid;
    // Microseconds: FFmpeg's own resolution for container lengths.
    return CMTimeMake(static_cast<int64_t>(std::llround(seconds_ * 1e6)), 1000000);
}

bool AVURLAsset::isPlayable()
{
    load();
    return !loadError_ && (video_ || audio_) && seconds_ > 0;
}

std::vector<AVAssetTrack> AVURLAsset::tracks()
{
    load();
    std::vector<AVAssetTrack> result;
    if (video_)
        result.push_back({ AVMediaTypeVideo });
    if (audio_)
        result.push_back({ AVMediaTypeAudio });
    return result;
}

std::vector<AVMetadataItem> AVURLAsset::commonMetadata()
{
    load();
    if (title_.empty())
        return {};
    return { AVMetadataItem { AVMetadataCommonKeyTitle, title_ } };
}

std::vector<AVAssetSegment> AVURLAsset::segments()
{
    load();
    if (loadError_ || seconds_ <= 0)
        return {};
    return { AVAssetSegment { url_, 0, seconds_ } };
}

double AVURLAsset::frameRate()
{
    load();
    return frameRate_;
}
