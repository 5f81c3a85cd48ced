#include "platform/media/MovieSound.h"

#include "platform/foundation/NSURL.h"
#include "platform/media/MediaFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

MovieSound::MovieSound(std::vector<AVAssetSegment> segments, double longestSeconds)
    : segments_(std::move(segments))
    , longestSeconds_(longestSeconds)
{
    worker_ = std::thread([this] { decode(); });
}

MovieSound::~MovieSound()
{
    stopping_ = true;
    if (worker_.joinable())
        worker_.join();
}

size_t MovieSound::frameAt(double seconds)
{
    return static_cast<size_t>(std::llround(std::max(0.0, seconds) * AudioOutput::kSampleRate));
}

void MovieSound::waitUntilReady()
{
    std::unique_lock lock(mutex_);
    readyChanged_.wait(lock, [this] { return isReady(); });
}

void MovieSound::decode()
{
    auto keyOf = [](const AVAssetSegment& segment) { return segment.url ? segment.url->absoluteString() : std::string(); };
    // A file's sound is needed as far as the furthest segment reaches into it.
    std::map<std::string, size_t> reach;
    for (const AVAssetSegment& segment : segments_) {
        size_t& frames = reach[keyOf(segment)];
        frames = std::max(frames, frameAt(segment.sourceStart + segment.length));
    }
    size_t budget = frameAt(longestSeconds_);
    // A clip repeated in a composition is decoded once.
    std::map<std::string, AudioOutput::Samples> decoded;
    for (const AVAssetSegment& segment : segments_) {
        if (stopping_)
            break;
        AudioOutput::Samples samples;
        std::string key = keyOf(segment);
        if (auto found = decoded.find(key); found != decoded.end()) {
            samples = found->second;
        } else {
            auto file = segment.url && budget > 0 ? MediaFile::open(*segment.url, nullptr) : nullptr;
            auto buffer = std::make_shared<std::vector<int16_t>>();
            if (file && file->hasAudio() && file->decodeAudio(AudioOutput::kSampleRate, *buffer, std::min(reach[key], budget), &stopping_)
                && !buffer->empty()) {
                budget -= std::min(budget, buffer->size() / 2);
                samples = std::move(buffer);
            }
            decoded[key] = samples;
        }
        size_t begin = frameAt(segment.sourceStart);
        size_t length = frameAt(segment.sourceStart + segment.length) - begin;
        size_t available = samples ? samples->size() / 2 : 0;
        size_t heard = begin < available ? std::min(length, available - begin) : 0;
        if (heard > 0) {
            pieces_.push_back(AudioOutput::Piece { samples, begin, begin + heard });
            hasSound_ = true;
        }
        if (heard < length)
            pieces_.push_back(AudioOutput::Piece { nullptr, 0, length - heard });
    }
    {
        std::lock_guard lock(mutex_);
        ready_.store(true, std::memory_order_release);
    }
    readyChanged_.notify_all();
}
