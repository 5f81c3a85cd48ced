#pragma once

#include "platform/graphics/CGImage.h"
#include "platform/media/AVAsset.h"
#include "platform/media/MediaWorker.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class MediaFile;

// Decodes a player item's timeline on a thread of its own, a few frames ahead
// of the time shown. The main thread asks for the frame that shows at a time
// and never waits: when the frame is not there yet it gets the best there is,
// and the listener runs on the main run loop once the worker brings more.
// The worker refills behind it. Times are seconds on the item's timeline.
//
// The worker's moves (opening, a seek, a refill) are counted as background
// work until it sleeps again (MediaWorker), so tests on the virtual clock
// wait for the frames before moving the clock. It sleeps uncounted with its
// queue full, which only the clock changes.
class MovieDecoder {
public:
    explicit MovieDecoder(std::vector<AVAssetSegment> segments);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Starts the worker, which first opens the first file: however long a
    // server takes to answer, the calling thread does not wait for it.
    // `listener` is posted to the main run loop once the file is open or
    // could not be (opened(), failed() and openError() tell); after a frameAt
    // that found its frame missing, once the worker has decoded on, reached
    // the end or failed; and whenever decoding fails.
    void start(std::function<void()> listener);
    // The first file is open and its video size known.
    bool opened() const;
    // Why the first file did not open (empty until it failed to).
    NSError openError() const;

    // The next frames come from `seconds` on (zero tolerance).
    void seek(double seconds);

    // The picture that shows at `seconds`: the last frame starting at or
    // before it, or the best frame there is while the worker is behind
    // (`late` then says whether it is an earlier one). `nextTime` gets the
    // start of the following frame when it is known.
    CGImageRef frameAt(double seconds, bool* late = nullptr, double* nextTime = nullptr);

    // Decoding failed (a damaged stream, a network read that timed out):
    // no frame comes after those queued until a seek succeeds.
    bool failed() const;
    // Positioned, and not one frame there yet (nor the end or a failure).
    bool decodingFirstPicture() const;

    // The first file's video size, known once opened.
    int videoWidth() const;
    int videoHeight() const;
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
    enum class Outcome { Decoded, End, Failed };
    void run();
    bool openFirst(NSError* error);
    // With the lock held: what the main thread hands the worker.
    void requestPosition(double seconds);
    // With the lock held: the main thread hears of what it missed.
    void announce(bool always = false);
    Outcome positionAt(double seconds, std::unique_lock<std::mutex>& lock);
    Outcome decodeNext(std::unique_lock<std::mutex>& lock);
    bool openSegment(size_t index, NSError* error = nullptr);

    std::vector<AVAssetSegment> segments_;
    std::vector<double> segmentStarts_;

    // Worker-only state.
    std::unique_ptr<MediaFile> file_;
    std::shared_ptr<NSURL> fileURL_;
    size_t segment_ { 0 };
    int workerWidth_ { 0 }; // the picture size the worker decodes at
    int workerHeight_ { 0 };
    void takePictureSize(); // with the lock held

    // Under the worker's lock.
    mutable MediaWorker worker_;
    bool opened_ { false };
    NSError openError_;
    int videoWidth_ { 0 };
    int videoHeight_ { 0 };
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
    // The main thread found its frame missing; the listener is owed a post.
    bool wanted_ { false };
    std::function<void()> listener_;
};
