/*
 * Turns a list of file segments into one queue of pictures timed on the item's timeline. run()
 * opens the first segment on the worker, then loops: a pending seek goes to positionAt(), a
 * hand-over with room in the queue to decodeNext(), and otherwise it sleeps. Both release the lock
 * while they use the file and compare generation_ before and after, so a seek arriving meanwhile
 * wins. On the other side frameAt() drops outdated frames, hands over refills and sets wanted_,
 * which announce() turns into a post to the listener.
 */
#include "platform/media/MovieDecoder.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/MediaFile.h"

#include <cmath>

namespace {
// A frame that starts within this of a boundary belongs to the later side:
// times reach us through decimal clock steps and float seconds.
constexpr double kSlack = 5e-7;
}

MovieDecoder::MovieDecoder(std::vector<AVAssetSegment> segments)
    : segments_(std::move(segments))
{
    double start = 0;
    for (const AVAssetSegment& segment : segments_) {
        // Each start is the sum of the lengths before it: lengths 4 and 6 give starts 0 and 4.
        segmentStarts_.push_back(start);
        start += segment.length;
    }
}

MovieDecoder::~MovieDecoder()
{
    worker_.stop();
}

bool MovieDecoder::openSegment(size_t index, NSError* error)
{
    const std::shared_ptr<NSURL>& url = segments_[index].url;
    segment_ = index;
    // Neighbouring segments of the same file share the open one. Its read position stays where it
    // was, so callers seek after this returns.
    if (file_ && fileURL_ && url && fileURL_->isEqual(*url))
        return true;
    file_.reset();
    fileURL_ = url;
    file_ = url ? MediaFile::open(*url, error, worker_.cancelFlag()) : nullptr;
    if (file_)
        file_->setPictureSize(workerWidth_, workerHeight_);
    return file_ && file_->hasVideo();
}

bool MovieDecoder::openFirst(NSError* error)
{
    if (segments_.empty()) {
        NSError::set(error, "AVFoundationErrorDomain", -11800, "The item has nothing to play.");
        return false;
    }
    if (openSegment(0, error))
        return true;
    // Keeps a reason already given; a file that opens but has no video leaves none. `error` must
    // not be null here.
    if (error->localizedDescription.empty())
        NSError::set(error, "AVFoundationErrorDomain", -11828, "The file has no picture to show.");
    return false;
}

void MovieDecoder::start(std::function<void()> listener)
{
    listener_ = std::move(listener);
    worker_.start([this] { run(); });
}

bool MovieDecoder::opened() const
{
    std::lock_guard lock(worker_.mutex());
    return opened_;
}

NSError MovieDecoder::openError() const
{
    std::lock_guard lock(worker_.mutex());
    return openError_;
}

int MovieDecoder::videoWidth() const
{
    std::lock_guard lock(worker_.mutex());
    return videoWidth_;
}

int MovieDecoder::videoHeight() const
{
    std::lock_guard lock(worker_.mutex());
    return videoHeight_;
}

void MovieDecoder::setPictureSize(int width, int height)
{
    std::lock_guard lock(worker_.mutex());
    pictureWidth_ = width;
    pictureHeight_ = height;
}

void MovieDecoder::takePictureSize()
{
    // The worker reads these copies after it lets go of the lock, while the main thread may set a
    // new size.
    workerWidth_ = pictureWidth_;
    workerHeight_ = pictureHeight_;
}

void MovieDecoder::seek(double seconds)
{
    std::lock_guard lock(worker_.mutex());
    requestPosition(seconds);
}

void MovieDecoder::requestPosition(double seconds)
{
    seekTarget_ = std::max(0.0, seconds);
    seekPending_ = true;
    positioned_ = true;
    // Tells a decode running without the lock that its result is outdated; clearing the queue
    // alone would let that frame in afterwards.
    ++generation_;
    frames_.clear();
    endOfStream_ = false;
    failed_ = false;
    worker_.handOver();
}

void MovieDecoder::announce(bool always)
{
    if (!(wanted_ || always) || !listener_)
        return;
    wanted_ = false;
    NSRunLoop::mainRunLoop().post(listener_);
}

bool MovieDecoder::failed() const
{
    std::lock_guard lock(worker_.mutex());
    return failed_;
}

bool MovieDecoder::decodingFirstPicture() const
{
    std::lock_guard lock(worker_.mutex());
    return positioned_ && frames_.empty() && !endOfStream_ && !failed_ && !worker_.stopping();
}

CGImageRef MovieDecoder::frameAt(double seconds, bool* late, double* nextTime)
{
    std::lock_guard lock(worker_.mutex());
    if (!positioned_)
        requestPosition(seconds);
    bool dropped = false;
    // Drops a frame only when its successor has started too, so the one on show stays. With frames
    // at 0, 0.04 and 0.08 and `seconds` at 0.05, only the first goes and 0.08 is the next time.
    while (frames_.size() >= 2 && frames_[1].time <= seconds + kSlack) {
        frames_.pop_front();
        dropped = true;
    }
    bool more = !endOfStream_ && !failed_;
    // The worker sleeps until it can decode a few frames in one go: every
    // wake-up costs a switch of threads, on each frame otherwise.
    if (more && ((dropped && frames_.size() <= kRefillBelow) || frames_.size() < 2))
        worker_.handOver();
    // Sure of the frame when a later one is queued, or nothing more comes.
    bool settled = !seekPending_ && (frames_.size() >= 2 || !more);
    if (!settled && !worker_.stopping())
        wanted_ = true;
    // A lone frame that has already started is not reported late, though a better one may follow
    // and the listener is still owed a post.
    if (late)
        *late = !settled && !(frames_.size() == 1 && frames_[0].time <= seconds + kSlack);
    if (nextTime)
        *nextTime = frames_.size() >= 2 ? frames_[1].time : -1;
    if (frames_.empty())
        return nullptr;
    return frames_.front().image;
}

void MovieDecoder::run()
{
    NSError error;
    bool opened = openFirst(&error);
    std::unique_lock lock(worker_.mutex());
    if (opened) {
        videoWidth_ = file_->width();
        videoHeight_ = file_->height();
        opened_ = true;
    } else {
        openError_ = error;
        failed_ = true;
    }
    announce(true);
    if (!opened)
        return;
    while (!worker_.stopping()) {
        Outcome outcome;
        if (seekPending_) {
            double target = seekTarget_;
            // Cleared before the lock is released, so a seek arriving during positionAt() sets it
            // again and runs on the next turn.
            seekPending_ = false;
            outcome = positionAt(target, lock);
        } else if (worker_.handedOver() && positioned_ && !endOfStream_ && !failed_ && frames_.size() < kCapacity) {
            // One frame per turn: the hand-over stays counted until the worker sleeps, so the loop
            // comes back here until the queue is full, the stream ends or decoding fails.
            outcome = decodeNext(lock);
        } else {
            // Done with what was handed over: uncounted until the next move.
            worker_.sleep(lock);
            // A wake-up may come without a move, so every condition is checked afresh.
            continue;
        }
        if (outcome == Outcome::End)
            endOfStream_ = true;
        if (outcome == Outcome::Failed)
            failed_ = true;
        announce(outcome == Outcome::Failed);
    }
}

// Called with the lock held; decodes without it.
MovieDecoder::Outcome MovieDecoder::positionAt(double seconds, std::unique_lock<std::mutex>& lock)
{
    uint64_t generation = generation_;
    size_t index = 0;
    // Finds the last segment starting at or before the target. With starts 0 and 4, a target of 5
    // picks the second; if that begins at 10 in its file, `local` is 11. A target past the end
    // stays in the last segment.
    while (index + 1 < segments_.size() && segmentStarts_[index + 1] <= seconds + kSlack)
        ++index;
    double local = segments_[index].sourceStart + std::max(0.0, seconds - segmentStarts_[index]);
    takePictureSize();
    lock.unlock();
    // openSegment() sizes only a file it newly opens, so one that is kept needs the current size
    // here.
    if (file_)
        file_->setPictureSize(workerWidth_, workerHeight_);
    bool ok = openSegment(index) && file_->seek(local);
    lock.lock();
    if (generation != generation_)
        return Outcome::Decoded; // a newer seek came in meanwhile; it runs next
    if (!ok)
        return Outcome::Failed;
    failed_ = false;
    return decodeNext(lock);
}

MovieDecoder::Outcome MovieDecoder::decodeNext(std::unique_lock<std::mutex>& lock)
{
    uint64_t generation = generation_;
    takePictureSize();
    lock.unlock();
    if (file_)
        file_->setPictureSize(workerWidth_, workerHeight_);
    std::optional<MediaFile::VideoFrame> frame;
    double itemTime = 0;
    Outcome outcome = Outcome::Decoded;
    while (outcome == Outcome::Decoded) {
        const AVAssetSegment& segment = segments_[segment_];
        frame = file_ ? file_->nextVideoFrame() : std::nullopt;
        // A frame at or past the segment's end belongs to the file but not to the item; it is
        // dropped and the loop moves to the next segment.
        if (frame && frame->time < segment.sourceStart + segment.length - kSlack) {
            // The frame showing at the segment's start may begin earlier in the file. Clamping
            // gives it the segment's own start: with a source start of 10, a frame at 9.98 counts
            // as 10.
            itemTime = segmentStarts_[segment_] + std::max(0.0, frame->time - segment.sourceStart);
            break;
        }
        frame.reset();
        // No frame means either a failure or the file's end; only the end lets the next segment
        // follow.
        if (!file_ || file_->decodeFailed()) {
            outcome = Outcome::Failed;
            break;
        }
        // This segment is done: on to the next one's start.
        if (segment_ + 1 >= segments_.size()) {
            outcome = Outcome::End;
            break;
        }
        size_t next = segment_ + 1;
        // On success the outcome is still Decoded, so the loop goes round and reads the new
        // segment's first frame.
        if (!openSegment(next) || !file_->seek(segments_[next].sourceStart))
            outcome = Outcome::Failed;
    }
    lock.lock();
    // The outcome is discarded with the frame: an end or failure met at the old position must not
    // mark the new one.
    if (generation != generation_)
        return Outcome::Decoded; // dropped: a seek replaced what we decoded
    if (frame)
        frames_.push_back(Frame { itemTime, std::move(frame->image) });
    return outcome;
}
