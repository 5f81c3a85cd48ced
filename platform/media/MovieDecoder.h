#pragma once

#include "platform/graphics/CGImage.h"
#include "platform/media/AVAsset.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class MediaFile;

// Decodes a player item's timeline on a thread of its own, a few frames ahead
// of the time shown. The main thread asks for the frame that shows at a time;
// the worker refills behind it. Times are seconds on the item's timeline.
class MovieDecoder {
public:
    explicit MovieDecoder(std::vector<AVAssetSegment> segments);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Opens the first file on the calling thread (so a bad file is known at
    // once) and starts the worker. False with the reason when it cannot.
    bool start(NSError* error);

    // The next frames come from `seconds` on (zero tolerance).
    void seek(double seconds);

    // The picture that shows at `seconds`: the last frame starting at or
    // before it. With `wait` the caller blocks until the worker has decoded
    // that far (the tests' clock steps frame by frame); without, it gets the
    // best frame there is and `late` says whether it was behind.
    // `nextTime` gets the start of the following frame when it is known.
    CGImageRef frameAt(double seconds, bool wait, bool* late = nullptr, double* nextTime = nullptr);

    bool failed() const;
    // Positioned, and not one frame there yet (nor the end or a failure).
    bool decodingFirstPicture() const;

    // The first file's video size, known once started.
    int videoWidth() const { return videoWidth_; }
    int videoHeight() const { return videoHeight_; }
    // Frames decoded from now on come at this size (0 x 0: the video's own).
    void setPictureSize(int width, int height);

    // Decoded frames waiting, the one on show included (at most kCapacity).
    static constexpr size_t kCapacity = 4;
    // The main thread wakes the worker once this few are left.
    static constexpr size_t kRefillBelow = 2;

private:
    struct Frame {
        double time;
        CGImageRef image;
    };
    void run();
    void requestPosition(double seconds); // with the lock held
    bool positionAt(double seconds, std::unique_lock<std::mutex>& lock);
    bool decodeNext(std::unique_lock<std::mutex>& lock);
    bool openSegment(size_t index);

    std::vector<AVAssetSegment> segments_;
    std::vector<double> segmentStarts_;

    // Worker-only state.
    std::unique_ptr<MediaFile> file_;
    std::shared_ptr<NSURL> fileURL_;
    size_t segment_ { 0 };
    int workerWidth_ { 0 }; // the picture size the worker decodes at
    int workerHeight_ { 0 };
    void takePictureSize(); // with the lock held
    int videoWidth_ { 0 };
    int videoHeight_ { 0 };

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Frame> frames_;
    int pictureWidth_ { 0 };
    int pictureHeight_ { 0 };
    double seekTarget_ { 0 };
    bool seekPending_ { false };
    // Nothing is decoded before the first seek or frame asked for: the
    // player sizes the pictures first, and frames decoded at another size
    // would be thrown away.
    bool positioned_ { false };
    uint64_t generation_ { 0 };
    bool endOfStream_ { false };
    bool failed_ { false };
    bool stopping_ { false };
    std::thread worker_;
};
