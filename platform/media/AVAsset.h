#pragma once

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/media/CMTime.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MediaWorker;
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
// files. Its properties load on first use, on the calling thread, or ahead of
// it off the main thread (loadValuesAsynchronously).
class AVAsset : public NSObject {
public:
    // loadValuesAsynchronouslyForKeys:completionHandler: for all the keys.
    // `completion` runs on the main run loop, on a later turn, once they are
    // loaded or failed to; the main thread does not wait meanwhile.
    virtual void loadValuesAsynchronously(std::function<void()> completion);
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

// A file or web address. Opened off the main thread, its file is read by a
// thread of its own that the asset stops when it goes, so an asset given up
// while its server stalls ends without waiting for the server.
class AVURLAsset : public AVAsset {
public:
    ~AVURLAsset() override;
    static std::shared_ptr<AVURLAsset> URLAssetWithURL(const std::shared_ptr<NSURL>& url);
    const std::shared_ptr<NSURL>& URL() const { return url_; }

    AVKeyValueStatus statusOfValueForKey(const std::string& key, NSError* error) override;
    CMTime duration() override;
    bool isPlayable() override;
    std::vector<AVAssetTrack> tracks() override;
    std::vector<AVMetadataItem> commonMetadata() override;
    std::vector<AVAssetSegment> segments() override;
    double frameRate() override;
    void loadValuesAsynchronously(std::function<void()> completion) override;

private:
    // What opening the file tells.
    struct Values {
        std::optional<NSError> error;
        double seconds { 0 };
        double frameRate { 25 };
        bool video { false };
        bool audio { false };
        std::string title;
    };
    static Values read(const std::shared_ptr<NSURL>& url, const std::atomic<bool>* cancel);
    void load();
    void adopt(Values values);

    std::shared_ptr<NSURL> url_;
    bool loaded_ { false };
    Values values_;
    std::vector<std::function<void()>> waiting_;
    std::unique_ptr<MediaWorker> loader_;
};
