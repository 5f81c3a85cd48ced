#pragma once

#include "platform/media/AVAsset.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/MediaWorker.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class MediaFile;

// A player item's sound track, laid along the item's timeline as its
// pictures are (silence where a file has no sound, or less sound than
// picture). A thread of its own decodes it in chunks of each file's sound,
// from the place played to a little ahead of it, and lets go of the chunks
// the place has left behind: what it holds stays bounded however long the
// movie, and a clip repeated in a composition is decoded once for all its
// copies. The sound output plays stream(), which reads the chunks there are
// (silence where none is decoded yet): a voice starts once readyAt() says
// its first moments are there. Going away stops the decode at once, also one
// waiting on the network.
class MovieSound {
public:
    // Five seconds of a file's sound (about 880 kB).
    static constexpr size_t kChunkFrames = 5 * AudioOutput::kSampleRate;
    // Decoded ahead of the place played: this many chunks' length of the timeline.
    static constexpr size_t kChunksAhead = 2;
    // Held at most, whatever the timeline's pieces.
    static constexpr size_t kMostChunks = 8;

    // `listener` is posted to the main run loop once the files are open, and
    // after a readyAt() that answered false once the worker has decoded on.
    explicit MovieSound(std::vector<AVAssetSegment> segments, std::function<void()> listener = {}, size_t chunkFrames = kChunkFrames);
    ~MovieSound();
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    // Once the files are opened: whether any part of the timeline has sound.
    bool hasSound() const { return tracks_.load() == Tracks::Some; }
    // The whole timeline for a voice.
    std::shared_ptr<AudioOutput::Stream> stream() const;
    // The place played is at `frame` of the timeline (the player tells it as
    // its time runs and when it seeks): the decode follows.
    void follow(size_t frame);
    // After follow(frame): whether the sound from `frame` on (a quarter of a
    // chunk of it, what a voice started there plays first) is decoded, or
    // silent anyway. When not, the listener is posted once more is decoded.
    bool readyAt(size_t frame);
    // Frames of decoded sound held now.
    size_t heldFrames() const;

    // Frames of sound from the item's start to `seconds`.
    static size_t frameAt(double seconds);

private:
    enum class Tracks { Unknown, None, Some };
    struct Timeline;
    struct SourceFile;
    using ChunkKey = std::pair<size_t, size_t>; // file, chunk

    void run();
    void openFiles();
    void fillWindow(size_t from, uint64_t generation);
    AudioOutput::Samples decodeChunk(const ChunkKey& key);
    // On the worker: the main thread hears of a chunk it waits for.
    void announce();

    std::shared_ptr<Timeline> timeline_;
    std::vector<SourceFile> files_; // the worker's, once started
    std::function<void()> listener_;
    size_t chunkFrames_;
    std::atomic<Tracks> tracks_ { Tracks::Unknown };

    // Under the worker's lock.
    MediaWorker worker_;
    size_t followed_ { 0 };   // where the window was last placed
    bool moved_ { true };      // placed again since the worker looked
    std::atomic<uint64_t> generation_ { 0 };
    bool wanted_ { false };   // a readyAt() answered false since the last post
};
