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
// copies. A file is opened when the place played nears it, and the chunk the
// place lies in is decoded from the place on, each piece kept as it comes:
// a network movie's sound is there once its first moments are read. The
// sound output plays stream(), which reads what is decoded (silence where
// nothing is yet): a voice starts once readyAt() says its first moments are
// there. A file whose sound cannot be read (damaged, cut short, a connection
// lost) is silent from there on; nothing of the sound fails the item. Going
// away stops the decode at once, also one waiting on the network.
class MovieSound {
public:
    // Five seconds of a file's sound (about 880 kB).
    static constexpr size_t kChunkFrames = 5 * AudioOutput::kSampleRate;
    // Decoded ahead of the place played: this many chunks' length of the timeline.
    static constexpr size_t kChunksAhead = 2;
    // Held at most, whatever the timeline's pieces.
    static constexpr size_t kMostChunks = 8;

    // `listener` is posted to the main run loop after a readyAt() that
    // answered false, once the worker has decoded on (or found a file silent).
    explicit MovieSound(std::vector<AVAssetSegment> segments, std::function<void()> listener = {}, size_t chunkFrames = kChunkFrames);
    ~MovieSound();
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    // Whether a file opened so far has sound.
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
    void fillWindow(size_t from, uint64_t generation);
    // Opens the file's sound; false when it has none to play.
    bool openFile(size_t file);
    // Decodes the chunk from `start` (frames into it) to its end, keeping
    // each piece as it comes, until done or a newer place takes over.
    void decodeChunk(const ChunkKey& key, size_t start, uint64_t generation);
    // The file is silent from here on (it has no sound, or reading failed).
    void silence(size_t file);
    bool superseded(uint64_t generation) const;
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
