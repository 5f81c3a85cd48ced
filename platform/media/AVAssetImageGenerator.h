#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/graphics/CGImage.h"
#include "platform/media/AVAsset.h"

// Single pictures of an asset at given times (screenshots of a movie).
class AVAssetImageGenerator : public NSObject {
public:
    static std::shared_ptr<AVAssetImageGenerator> assetImageGeneratorWithAsset(const std::shared_ptr<AVAsset>& asset);

    // Accepted for the phone's signature; pictures are always the exact frame.
    void setRequestedTimeToleranceBefore(CMTime) { }
    void setRequestedTimeToleranceAfter(CMTime) { }

    // copyCGImageAtTime:actualTime:error: - the frame showing at `time`; null
    // with the reason when there is none.
    CGImageRef copyCGImageAtTime(CMTime time, CMTime* actualTime, NSError* error);

private:
    std::shared_ptr<AVAsset> asset_;
};
