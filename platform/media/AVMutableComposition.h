#pragma once

#include "platform/media/AVAsset.h"

// A timeline built from time ranges of other assets, played one after the
// other. Ranges are appended at the composition's end.
class AVMutableComposition : public AVAsset {
public:
    static std::shared_ptr<AVMutableComposition> composition() { return alloc<AVMutableComposition>(); }

    // insertTimeRange:ofAsset:atTime:error: - only at the current end (the
    // one place anything in this system inserts); false with a reason when
    // the asset cannot be read, the range lies outside it, or `atTime` is not the end.
    bool insertTimeRange(CMTimeRange range, const std::shared_ptr<AVAsset>& asset, CMTime atTime, NSError* error);

    CMTime duration() override;
    std::vector<AVAssetTrack> tracks() override;
    std::vector<AVAssetSegment> segments() override { return segments_; }
    double frameRate() override { return frameRate_; }

private:
    std::vector<AVAssetSegment> segments_;
    std::vector<AVAssetTrack> tracks_;
    double frameRate_ { 25 };
};
