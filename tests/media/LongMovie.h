#pragma once

#include "platform/media/AudioOutput.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// A movie as long as wanted, written in a moment: a small grey picture twice
// a second (MPEG-4 part 2) and a 44.1 kHz stereo FLAC sound track, silent
// but for [toneFrom, toneTo) seconds, where frame n of the track holds
// toneSample(n) (lossless, so a player's samples can be checked exactly).
// The container is NUT, whose stamps count the sound's frames (Matroska's
// count milliseconds, which would place a stretch read after a jump by
// half a millisecond or so). Answers "" or what went wrong.
std::string writeLongMovie(const std::string& path, double seconds, double toneFrom, double toneTo);

// A 440-Hz tone of `channels` channels as an AAC track alone, `seconds`
// long, in the container named ("adts": raw frames, which can be put one
// after another). Answers "" or what went wrong.
std::string writeAacTone(const std::string& path, const char* container, int channels, double seconds);

struct StereoSample {
    int16_t left;
    int16_t right;
};
// Two tones whose phase is the frame's place in the whole track: a stretch
// played from the wrong place does not match.
StereoSample toneSample(size_t frame);

// Of `count` frames from `from` on that a stream holds, or that voice `voice`
// plays (nullopt when there is no such voice), those that are not the tone's
// from its frame `toneFrom` on.
size_t framesNotTheTone(AudioOutput::Stream& stream, size_t from, size_t count, size_t toneFrom);
std::optional<size_t> framesNotTheTone(uint64_t voice, size_t from, size_t count, size_t toneFrom);
