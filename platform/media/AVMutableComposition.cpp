/*
 * Builds a timeline by copying segments out of other assets. Each insert checks the range, cuts
 * the source's segments to it and appends the pieces, so later changes to the source's own
 * timeline do not reach this one. segments_ changes only after the last check, so a refused insert
 * leaves the composition as it was.
 */
#include "platform/media/AVMutableComposition.h"

#include <algorithm>
#include <cmath>

bool AVMutableComposition::insertTimeRange(CMTimeRange range, const std::shared_ptr<AVAsset>& asset, CMTime atTime, NSError* error)
{
    auto refuse = [&](const char* reason) {
        NSError::set(error, "AVFoundationErrorDomain", -11800, reason);
        return false;
    };
    if (!asset)
        return refuse("No asset.");
    // May read the file on this thread; on failure the asset has filled in the error itself.
    if (asset->statusOfValueForKey("tracks", error) != AVKeyValueStatusLoaded)
        return false;
    double start = CMTimeGetSeconds(range.start);
    double length = CMTimeGetSeconds(range.duration);
    if (!std::isfinite(start) || !std::isfinite(length) || start < 0 || length <= 0)
        return refuse("The time range is empty.");
    double end = CMTimeGetSeconds(duration());
    if (!CMTimeIsFinite(atTime) || std::fabs(CMTimeGetSeconds(atTime) - end) > 1e-6)
        return refuse("Ranges are inserted at the end only.");
    std::vector<AVAssetSegment> source = asset->segments();
    // Copy the parts of the source's own segments that the range covers.
    double cursor = 0;
    std::vector<AVAssetSegment> pieces;
    for (const AVAssetSegment& segment : source) {
        // The overlap of range and segment. For segments of 4 s (sourceStart 10) and 3 s
        // (sourceStart 0), a range from 3 lasting 2 gives 1 s from 13 and 1 s from 0.
        double from = std::max(start, cursor);
        double to = std::min(start + length, cursor + segment.length);
        if (to > from + 1e-9)
            pieces.push_back({ segment.url, segment.sourceStart + (from - cursor), to - from });
        cursor += segment.length;
    }
    if (pieces.empty() || start + length > cursor + 1e-3)
        return refuse("The time range lies outside the asset.");
    // The first insert alone decides the tracks and frame rate.
    if (segments_.empty()) {
        tracks_ = asset->tracks();
        frameRate_ = asset->frameRate();
    }
    segments_.insert(segments_.end(), pieces.begin(), pieces.end());
    return true;
}

CMTime AVMutableComposition::duration()
{
    double seconds = 0;
    for (const AVAssetSegment& segment : segments_)
        seconds += segment.length;
    return CMTimeMake(static_cast<int64_t>(std::llround(seconds * 1e6)), 1000000);
}

std::vector<AVAssetTrack> AVMutableComposition::tracks()
{
    return tracks_;
}
