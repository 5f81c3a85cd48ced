#pragma once

#include "platform/media/AVAsset.h"
#include "platform/media/AudioOutput.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// A player item's sound track, laid along the item's timeline as its
// pictures are: each file's audio is decoded once, on a thread of its own, as
// far as the timeline reaches into it, and every segment of the item plays its
// stretch of it (silence where a file has no sound, or less sound than
// picture). What it holds is bounded: at most `longestSeconds` of sound in all,
// the rest of a longer movie plays silent. Going away stops the decode at once.
class MovieSound {
public:
    // Ten minutes: about 106 MB of 44.1 kHz stereo.
    static constexpr double kLongestSound = 600;

    explicit MovieSound(std::vector<AVAssetSegment> segments, double longestSeconds = kLongestSound);
    ~MovieSound();
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    bool isReady() const { return ready_.load(std::memory_order_acquire); }
    // Blocks until decoded (the tests' clock steps a movie and its sound together).
    void waitUntilReady();
    // Once ready: whether any segment has sound, and the pieces of the whole track.
    bool hasSound() const { return isReady() && hasSound_; }
    const std::vector<AudioOutput::Piece>& pieces() const { return pieces_; }
    // Frames of sound from the item's start to `seconds`.
    static size_t frameAt(double seconds);

private:
    void decode();

    std::vector<AVAssetSegment> segments_;
    double longestSeconds_;
    std::vector<AudioOutput::Piece> pieces_; // written by the worker before ready_
    bool hasSound_ { false };
    std::atomic<bool> ready_ { false };
    std::atomic<bool> stopping_ { false };
    std::mutex mutex_;
    std::condition_variable readyChanged_;
    std::thread worker_;
};
