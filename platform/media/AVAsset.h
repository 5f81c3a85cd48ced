#pragma once

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/media/CMTime.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NSURL;

enum AVKeyValueStatus {
    AVKeyValueStatusUnknown = 0,
    AVKeyValueStatusLoading,
    AVKeyValueStatusLoaded,
    AVKeyValueStatusFailed,
    AVKeyValueStatusCancelled,
};

inline constexpr const char* AVMediaTypeVideo = "vide";
inline constexpr const char* AVMediaTypeAudio = "soun";
inline constexpr const char* AVMetadataCommonKeyTitle = "title";

struct AVAssetTrack {
    std::string mediaType;
};

struct AVMetadataItem {
    std::string commonKey;
    std::string stringValue;
};

// A piece of a timeline: `length` seconds of the file at `url` from `sourceStart`.
struct AVAssetSegment {
    std::shared_ptr<NSURL> url;
    double sourceStart { 0 };
    double length { 0 };
};

// Something playable: a file (AVURLAsset) or a composition of time ranges of
// files. Its properties load on first use, on the calling thread.
class AVAsset : public NSObject {
public:
    // The status of "tracks", "playable", "duration" or "commonMetadata".
    virtual AVKeyValueStatus statusOfValueForKey(const std::string& key, NSError* error);
    virtual CMTime duration();
    virtual bool isPlayable();
    virtual std::vector<AVAssetTrack> tracks();
    std::vector<AVAssetTrack> tracksWithMediaType(const std::string& mediaType);
    virtual std::vector<AVMetadataItem> commonMetadata() { return {}; }
    // The files and ranges a player decodes, in order.
    virtual std::vector<AVAssetSegment> segments() = 0;
    // Pictures per second of the first video (what a player's display keeps to).
    virtual double frameRate() { return 25; }
};

class AVURLAsset : public AVAsset {
public:
    static std::shared_ptr<AVURLAsset> URLAssetWithURL(const std::shared_ptr<NSURL>& url);
    const std::shared_ptr<NSURL>& URL() const { return url_; }

    AVKeyValueStatus statusOfValueForKey(const std::string& key, NSError* error) override;
    CMTime duration() override;
    bool isPlayable() override;
    std::vector<AVAssetTrack> tracks() override;
    std::vector<AVMetadataItem> commonMetadata() override;
    std::vector<AVAssetSegment> segments() override;
    double frameRate() override;

private:
    void load();

    std::shared_ptr<NSURL> url_;
    bool loaded_ { false };
    std::optional<NSError> loadError_;
    double seconds_ { 0 };
    double frameRate_ { 25 };
    bool video_ { false };
    bool audio_ { false };
    std::string title_;
};
