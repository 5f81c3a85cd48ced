#include "platform/media/MovieSound.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/MediaFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

// The timeline's pieces and the chunks decoded for them, shared with the
// sound output's thread, which reads them while a voice plays.
struct MovieSound::Timeline final : public AudioOutput::Stream {
    // A segment: `frames` frames from `start` on the timeline are the
    // frames from `fileStart` on of file `file`.
    struct Part {
        size_t start;
        size_t frames;
        size_t file;
        size_t fileStart;
    };
    std::vector<Part> parts;
    size_t total { 0 };
    size_t chunkFrames { 0 };

    mutable std::mutex mutex;
    // A chunk holds fewer frames where its file's sound ends.
    std::map<ChunkKey, AudioOutput::Samples> chunks;
    // Per file, once the files are open: whether its sound is decoded (it
    // has a track, and reading it has not failed).
    std::vector<bool> audible;

    size_t frames() const override { return total; }

    // Calls `piece(file, fileFrame, count, timelineOffset)` for the stretches
    // of [from, from + count) that lie in one chunk of one file.
    template <typename Piece>
    void forEachPiece(size_t from, size_t count, Piece&& piece) const
    {
        size_t end = std::min(total, from + count);
        auto part = std::upper_bound(parts.begin(), parts.end(), from, [](size_t frame, const Part& p) { return frame < p.start; });
        if (part != parts.begin())
            --part;
        for (; part != parts.end() && part->start < end; ++part) {
            size_t begin = std::max(from, part->start);
            size_t stop = std::min(end, part->start + part->frames);
            while (begin < stop) {
                size_t fileFrame = part->fileStart + (begin - part->start);
                size_t run = std::min(stop - begin, chunkFrames - fileFrame % chunkFrames);
                piece(part->file, fileFrame, run, begin - from);
                begin += run;
            }
        }
    }

    // With the lock held: the chunks decoded ahead of `from` (the place
    // played), in the order they play, at most kMostChunks.
    std::vector<ChunkKey> window(size_t from) const
    {
        std::vector<ChunkKey> wanted;
        forEachPiece(from, kChunksAhead * chunkFrames, [&](size_t file, size_t fileFrame, size_t, size_t) {
            ChunkKey key { file, fileFrame / chunkFrames };
            if (file < audible.size() && audible[file] && wanted.size() < kMostChunks && std::find(wanted.begin(), wanted.end(), key) == wanted.end())
                wanted.push_back(key);
        });
        return wanted;
    }

    void mixInto(size_t from, size_t count, float volume, int16_t* out) override
    {
        std::lock_guard lock(mutex);
        forEachPiece(from, count, [&](size_t file, size_t fileFrame, size_t run, size_t offset) {
            auto found = chunks.find({ file, fileFrame / chunkFrames });
            if (found == chunks.end() || !found->second)
                return; // not decoded (yet): silence
            size_t at = fileFrame % chunkFrames;
            size_t held = found->second->size() / 2;
            if (at < held)
                AudioOutput::mixSamples(found->second->data() + at * 2, std::min(run, held - at) * 2, volume, out + offset * 2);
        });
    }
};

struct MovieSound::SourceFile {
    std::shared_ptr<NSURL> url;
    std::unique_ptr<MediaFile> media; // null when it has no usable sound
    size_t reach { 0 };               // the furthest frame a part needs
};

MovieSound::MovieSound(std::vector<AVAssetSegment> segments, std::function<void()> listener, size_t chunkFrames)
    : timeline_(std::make_shared<Timeline>())
    , listener_(std::move(listener))
    , chunkFrames_(std::max<size_t>(1, chunkFrames))
{
    timeline_->chunkFrames = chunkFrames_;
    std::map<std::string, size_t> fileIndex;
    double start = 0;
    for (const AVAssetSegment& segment : segments) {
        std::string key = segment.url ? segment.url->absoluteString() : std::string();
        auto [found, added] = fileIndex.emplace(key, files_.size());
        if (added)
            files_.push_back(SourceFile { segment.url, nullptr, 0 });
        // Frame counts from rounded times, so the parts meet without a gap.
        size_t first = frameAt(start);
        start += segment.length;
        size_t fileStart = frameAt(segment.sourceStart);
        size_t frames = frameAt(segment.sourceStart + segment.length) - fileStart;
        timeline_->parts.push_back(Timeline::Part { first, frames, found->second, fileStart });
        timeline_->total = first + frames;
        SourceFile& file = files_[found->second];
        file.reach = std::max(file.reach, fileStart + frames);
    }
    // Opening the files and the first chunks are the worker's first move.
    worker_.start([this] { run(); });
}

MovieSound::~MovieSound()
{
    worker_.stop();
}

size_t MovieSound::frameAt(double seconds)
{
    return static_cast<size_t>(std::llround(std::max(0.0, seconds) * AudioOutput::kSampleRate));
}

std::shared_ptr<AudioOutput::Stream> MovieSound::stream() const
{
    return timeline_;
}

size_t MovieSound::heldFrames() const
{
    std::lock_guard lock(timeline_->mutex);
    size_t frames = 0;
    for (const auto& [key, samples] : timeline_->chunks)
        frames += samples ? samples->size() / 2 : 0;
    return frames;
}

void MovieSound::follow(size_t frame)
{
    if (tracks_.load() == Tracks::None)
        return;
    std::lock_guard lock(worker_.mutex());
    // The window moves on once the place played has gone a quarter chunk
    // on, or back: a frame's tick costs nothing more.
    if (!moved_ && frame >= followed_ && frame - followed_ < chunkFrames_ / 4)
        return;
    followed_ = frame;
    moved_ = true;
    ++generation_;
    worker_.handOver();
}

bool MovieSound::readyAt(size_t frame)
{
    Tracks tracks = tracks_.load();
    if (tracks == Tracks::None)
        return true;
    size_t from = 0;
    {
        // Asked before looking, so a chunk stored meanwhile is announced.
        std::lock_guard lock(worker_.mutex());
        wanted_ = true;
        from = followed_;
    }
    if (tracks == Tracks::Unknown)
        return false;
    bool ready = true;
    {
        std::lock_guard lock(timeline_->mutex);
        std::vector<ChunkKey> window = timeline_->window(from);
        timeline_->forEachPiece(frame, std::max<size_t>(1, chunkFrames_ / 4), [&](size_t file, size_t fileFrame, size_t, size_t) {
            ChunkKey key { file, fileFrame / chunkFrames_ };
            if (std::find(window.begin(), window.end(), key) != window.end() && !timeline_->chunks.count(key))
                ready = false;
        });
    }
    if (ready) {
        std::lock_guard lock(worker_.mutex());
        wanted_ = false;
    }
    return ready;
}

void MovieSound::announce()
{
    std::lock_guard lock(worker_.mutex());
    if (!wanted_ || !listener_)
        return;
    wanted_ = false;
    NSRunLoop::mainRunLoop().post(listener_);
}

void MovieSound::run()
{
    openFiles();
    std::unique_lock lock(worker_.mutex());
    while (!worker_.stopping()) {
        if (!moved_) {
            worker_.sleep(lock); // nothing more until the place played moves
            continue;
        }
        moved_ = false;
        size_t from = followed_;
        uint64_t generation = generation_;
        lock.unlock();
        fillWindow(from, generation);
        lock.lock();
    }
}

void MovieSound::openFiles()
{
    bool some = false;
    std::vector<bool> audible;
    for (SourceFile& file : files_) {
        if (!worker_.cancelled()) {
            file.media = file.url ? MediaFile::open(*file.url, nullptr, worker_.cancelFlag()) : nullptr;
            if (file.media && !(file.media->hasAudio() && file.media->startAudio(AudioOutput::kSampleRate)))
                file.media.reset();
        }
        some = some || file.media;
        audible.push_back(file.media != nullptr);
    }
    {
        std::lock_guard lock(timeline_->mutex);
        timeline_->audible = std::move(audible);
    }
    tracks_ = some ? Tracks::Some : Tracks::None;
    if (listener_)
        NSRunLoop::mainRunLoop().post(listener_);
}

void MovieSound::fillWindow(size_t from, uint64_t generation)
{
    std::vector<ChunkKey> wanted;
    {
        std::lock_guard lock(timeline_->mutex);
        wanted = timeline_->window(from);
        std::erase_if(timeline_->chunks, [&](const auto& chunk) { return std::find(wanted.begin(), wanted.end(), chunk.first) == wanted.end(); });
    }
    for (const ChunkKey& key : wanted) {
        // A newer place, or the end, takes over.
        if (worker_.cancelled() || generation != generation_)
            return;
        {
            std::lock_guard lock(timeline_->mutex);
            if (timeline_->chunks.count(key))
                continue;
        }
        AudioOutput::Samples samples = decodeChunk(key);
        {
            std::lock_guard lock(timeline_->mutex);
            timeline_->chunks[key] = std::move(samples);
            timeline_->audible[key.first] = files_[key.first].media != nullptr;
        }
        announce();
    }
}

AudioOutput::Samples MovieSound::decodeChunk(const ChunkKey& key)
{
    SourceFile& file = files_[key.first];
    size_t first = key.second * chunkFrames_;
    size_t frames = std::min(chunkFrames_, file.reach > first ? file.reach - first : 0);
    auto samples = std::make_shared<std::vector<int16_t>>();
    samples->reserve(frames * 2);
    if (file.media->audioPosition() == first || file.media->seekAudio(first))
        file.media->readAudio(*samples, frames);
    // A file whose sound cannot be read stays silent from here on; its
    // chunk is kept (as silence) so the window does not ask again.
    if (file.media->audioFailed())
        file.media.reset();
    return samples;
}
