/*
 * Takes one picture from an asset by finding the segment that covers the time, opening that
 * segment's file and decoding a frame at the matching place. The file is opened anew for each
 * request, so no decoder state passes between calls.
 */
#include "platform/media/AVAssetImageGenerator.h"

#include "platform/foundation/NSURL.h"
#include "platform/media/MediaFile.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<AVAssetImageGenerator> AVAssetImageGenerator::assetImageGeneratorWithAsset(const std::shared_ptr<AVAsset>& asset)
{
    auto generator = alloc<AVAssetImageGenerator>();
    generator->asset_ = asset;
    return generator;
}

CGImageRef AVAssetImageGenerator::copyCGImageAtTime(CMTime time, CMTime* actualTime, NSError* error)
{
    double seconds = CMTimeGetSeconds(time);
    if (!asset_ || !std::isfinite(seconds)) {
        NSError::set(error, "AVFoundationErrorDomain", -11800, "No picture at that time.");
        return nullptr;
    }
    double start = 0;
    for (const AVAssetSegment& segment : asset_->segments()) {
        bool last = start + segment.length >= CMTimeGetSeconds(asset_->duration()) - 1e-9;
        if (seconds < start + segment.length || last) {
            std::unique_ptr<MediaFile> file = segment.url ? MediaFile::open(*segment.url, error) : nullptr;
            // From timeline to file time: with segments of 4 s (sourceStart 10) and 3 s
            // (sourceStart 0), time 5 falls 1 s into the second, so local is 1. A negative time
            // clamps to the first segment's start.
            double local = segment.sourceStart + std::clamp(seconds - start, 0.0, segment.length);
            if (!file || !file->seek(local))
                break;
            std::optional<MediaFile::VideoFrame> frame = file->nextVideoFrame();
            if (!frame)
                break;
            // The reverse mapping, written only on success.
            if (actualTime)
                *actualTime = CMTimeMakeWithSeconds(start + frame->time - segment.sourceStart, 600);
            return frame->image;
        }
        start += segment.length;
    }
    NSError::set(error, "AVFoundationErrorDomain", -11832, "No picture at that time.");
    return nullptr;
}
