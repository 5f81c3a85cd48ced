#include "platform/media/MovieSound.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/MediaFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace {
// A chunk is decoded in this many pieces (a quarter second each), and each
// piece is played as soon as it is there.
constexpr size_t kPiecesPerChunk = 20;
}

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
    // What is decoded of one chunk: its frames [first, end()).
    struct Chunk {
        size_t first { 0 };
        std::vector<int16_t> samples;
        // Decoded to the chunk's end, or to where its file's sound ends.
        bool complete { false };

        size_t end() const { return first + samples.size() / 2; }
        // Frame `at` of the chunk on is held, or comes by decoding on from
        // end() (no gap before it).
        bool serves(size_t at) const { return first <= at && (complete || at <= end()); }
    };
    enum class FileSound { Unknown, Audible, Silent };

    std::vector<Part> parts;
    size_t total { 0 };
    size_t chunkFrames { 0 };

    mutable std::mutex mutex;
    std::map<ChunkKey, Chunk> chunks;
    // Per file: unknown until opened; silent when it has no sound, or
    // reading it failed.
    std::vector<FileSound> sounds;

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
            if (sounds[file] != FileSound::Silent && wanted.size() < kMostChunks && std::find(wanted.begin(), wanted.end(), key) == wanted.end())
                wanted.push_back(key);
        });
        return wanted;
    }

    // With the lock held: frames [at, at + count) of the chunk are decoded,
    // or its file's sound ends before them.
    bool decoded(const ChunkKey& key, size_t at, size_t count) const
    {
        auto found = chunks.find(key);
        return found != chunks.end() && found->second.first <= at && (found->second.complete || found->second.end() >= at + count);
    }

    void mixInto(size_t from, size_t count, float volume, int16_t* out) override
    {
        std::lock_guard lock(mutex);
        forEachPiece(from, count, [&](size_t file, size_t fileFrame, size_t run, size_t offset) {
            auto found = chunks.find({ file, fileFrame / chunkFrames });
            if (found == chunks.end())
                return; // not decoded (yet): silence
            const Chunk& chunk = found->second;
            size_t at = fileFrame % chunkFrames;
            size_t skip = chunk.first > at ? chunk.first - at : 0;
            if (skip >= run || at + skip >= chunk.end())
                return;
            size_t frames = std::min(run - skip, chunk.end() - (at + skip));
            AudioOutput::mixSamples(chunk.samples.data() + (at + skip - chunk.first) * 2, frames * 2, volume, out + (offset + skip) * 2);
        });
    }
};

struct MovieSound::SourceFile {
    std::shared_ptr<NSURL> url;
    std::unique_ptr<MediaFile> media; // null until opened, and when silent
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
    timeline_->sounds.assign(files_.size(), Timeline::FileSound::Unknown);
    if (files_.empty())
        tracks_ = Tracks::None;
    // The sound at the start is the worker's first move.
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
    for (const auto& [key, chunk] : timeline_->chunks)
        frames += chunk.samples.size() / 2;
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
    if (tracks_.load() == Tracks::None)
        return true;
    size_t from = 0;
    {
        // Asked before looking, so a piece stored meanwhile is announced.
        std::lock_guard lock(worker_.mutex());
        wanted_ = true;
        from = followed_;
    }
    bool ready = true;
    {
        std::lock_guard lock(timeline_->mutex);
        std::vector<ChunkKey> window = timeline_->window(from);
        timeline_->forEachPiece(frame, std::max<size_t>(1, chunkFrames_ / 4), [&](size_t file, size_t fileFrame, size_t run, size_t) {
            ChunkKey key { file, fileFrame / chunkFrames_ };
            if (std::find(window.begin(), window.end(), key) == window.end())
                return;
            // A file not open yet holds only the stretch it plays in.
            if (timeline_->sounds[file] == Timeline::FileSound::Unknown || !timeline_->decoded(key, fileFrame % chunkFrames_, run))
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

bool MovieSound::superseded(uint64_t generation) const
{
    // A newer place, or the end, takes over.
    return worker_.cancelled() || generation != generation_.load();
}

void MovieSound::run()
{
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

bool MovieSound::openFile(size_t index)
{
    SourceFile& file = files_[index];
    if (file.url && !worker_.cancelled())
        file.media = MediaFile::open(*file.url, nullptr, worker_.cancelFlag());
    if (!file.media || !file.media->hasAudio() || !file.media->startAudio(AudioOutput::kSampleRate)) {
        silence(index);
        return false;
    }
    {
        std::lock_guard lock(timeline_->mutex);
        timeline_->sounds[index] = Timeline::FileSound::Audible;
    }
    tracks_ = Tracks::Some;
    return true;
}

void MovieSound::silence(size_t index)
{
    files_[index].media.reset();
    bool allSilent = false;
    {
        std::lock_guard lock(timeline_->mutex);
        timeline_->sounds[index] = Timeline::FileSound::Silent;
        allSilent = std::all_of(timeline_->sounds.begin(), timeline_->sounds.end(), [](Timeline::FileSound sound) { return sound == Timeline::FileSound::Silent; });
    }
    if (allSilent)
        tracks_ = Tracks::None;
    announce(); // a start waiting for this file's sound waits no more
}

void MovieSound::fillWindow(size_t from, uint64_t generation)
{
    std::vector<ChunkKey> wanted;
    {
        std::lock_guard lock(timeline_->mutex);
        wanted = timeline_->window(from);
        std::erase_if(timeline_->chunks, [&](const auto& chunk) { return std::find(wanted.begin(), wanted.end(), chunk.first) == wanted.end(); });
    }
    // The place played is decoded first, from the place itself on.
    std::optional<std::pair<ChunkKey, size_t>> place;
    timeline_->forEachPiece(from, 1, [&](size_t file, size_t fileFrame, size_t, size_t) {
        place = { ChunkKey { file, fileFrame / chunkFrames_ }, fileFrame % chunkFrames_ };
    });
    for (const ChunkKey& key : wanted) {
        if (superseded(generation))
            return;
        SourceFile& file = files_[key.first];
        bool silent = false;
        {
            std::lock_guard lock(timeline_->mutex);
            silent = timeline_->sounds[key.first] == Timeline::FileSound::Silent;
        }
        if (silent || (!file.media && !openFile(key.first)))
            continue;
        decodeChunk(key, place && place->first == key ? place->second : 0, generation);
    }
}

void MovieSound::decodeChunk(const ChunkKey& key, size_t start, uint64_t generation)
{
    SourceFile& file = files_[key.first];
    size_t chunkStart = key.second * chunkFrames_;
    size_t length = std::min(chunkFrames_, file.reach > chunkStart ? file.reach - chunkStart : 0);
    // Only this thread adds or removes chunks: the entry stays while it works.
    Timeline::Chunk* chunk = nullptr;
    size_t at = 0;
    if (superseded(generation))
        return;
    {
        std::lock_guard lock(timeline_->mutex);
        chunk = &timeline_->chunks[key];
        if (!chunk->serves(start)) {
            *chunk = Timeline::Chunk {};
            chunk->first = start;
        }
        if (chunk->complete || chunk->end() >= length) {
            chunk->complete = true;
            return;
        }
        at = chunk->end();
        chunk->samples.reserve((length - chunk->first) * 2);
    }
    MediaFile& media = *file.media;
    bool readable = media.audioPosition() == chunkStart + at || media.seekAudio(chunkStart + at);
    const size_t piece = std::max<size_t>(1, chunkFrames_ / kPiecesPerChunk);
    std::vector<int16_t> samples;
    samples.reserve(piece * 2);
    bool ended = !readable;
    while (!ended && at < length) {
        if (superseded(generation))
            return; // the next window goes on from what is kept
        samples.clear();
        size_t wanted = std::min(piece, length - at);
        size_t got = media.readAudio(samples, wanted);
        at += got;
        ended = got < wanted; // the track ends here, or reading failed
        {
            std::lock_guard lock(timeline_->mutex);
            chunk->samples.insert(chunk->samples.end(), samples.begin(), samples.end());
            chunk->complete = ended || at >= length;
        }
        announce();
    }
    {
        std::lock_guard lock(timeline_->mutex);
        chunk->complete = true;
    }
    // A file whose sound cannot be read on is silent from here on: the
    // picture plays on.
    if (!readable || media.audioFailed())
        silence(key.first);
}
