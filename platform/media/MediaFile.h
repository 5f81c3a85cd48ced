#pragma once

#include "platform/graphics/CGImage.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NSURL;
struct NSError;
struct AVFrame;

// One opened media file, read with FFmpeg. Only two kinds of address open: a
// file URL (read through FFmpeg's file protocol and nothing else) and an http
// or https URL (FFmpeg's web protocols only); FFmpeg can reach many more
// places, and content must not steer it there. Not thread-safe: one thread
// uses one file at a time.
//
// A web address reads with a time-out: a read that waits on the network
// longer than networkTimeout() fails. An owner that closes a file another
// thread reads sets the `cancel` flag it opened the file with: every open,
// read and seek waiting on the network then fails within FFmpeg's polling
// step (a tenth of a second), so closing never waits on the server.
class MediaFile {
public:
    struct VideoFrame {
        double time { 0 }; // seconds from the start of the file
        CGImageRef image;
    };

    // Null, with the reason in `error`, when the address is refused or the
    // file is not a media file FFmpeg can read. `cancel`, when given, must
    // outlive the file.
    static std::unique_ptr<MediaFile> open(const NSURL& url, NSError* error, const std::atomic<bool>* cancel = nullptr);

    // Ten seconds unless set (tests shorten or lengthen it).
    static double networkTimeout();
    static void setNetworkTimeout(double seconds);
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    double duration() const { return duration_; }
    bool hasVideo() const { return videoStream_ >= 0; }
    bool hasAudio() const { return audioStream_ >= 0; }
    // The video's size as shown: a stream whose display matrix turns it a
    // quarter (a phone's upright recording) is as wide as it is stored high,
    // and its pictures come turned.
    int width() const { return width_; }
    int height() const { return height_; }
    // Frames per second of the video (25 when the file does not say).
    double frameRate() const { return frameRate_; }
    // The threads FFmpeg decodes the video on (1: the caller's alone).
    int decodingThreads() const;
    // The container's "title" tag, empty when none.
    const std::string& title() const { return title_; }

    // Video, decoded to opaque ARGB32 pictures at the video's own size, or at
    // the size last asked for: scaling here, while converting the colours,
    // costs little, and the compositor then copies the picture unscaled.
    void setPictureSize(int width, int height);
    int pictureWidth() const { return pictureWidth_ > 0 ? pictureWidth_ : width_; }
    int pictureHeight() const { return pictureHeight_ > 0 ? pictureHeight_ : height_; }
    // Positions the file so that the next frame returned is the one showing at
    // `seconds` (the last frame starting at or before it): zero tolerance.
    bool seek(double seconds);
    // The next frame in order; nullopt at the end or when reading fails. A
    // damaged packet the decoder refuses is skipped, as players do.
    std::optional<VideoFrame> nextVideoFrame();
    // The last seek or frame failed (the file cannot be read on: an I/O
    // error, a network read that timed out or was cancelled), as opposed to
    // reaching the end.
    bool decodeFailed() const { return decodeFailed_; }
    // Frames converted to pictures so far: a seek converts only the frame
    // it lands on, however many it decodes to get there.
    uint64_t picturesMade() const { return picturesMade_; }

    // The audio track as interleaved 16-bit stereo at `sampleRate`, read in
    // order. Frame n of it is the n-th frame a decode from the start gives.
    // startAudio opens its decoder (false when there is no usable track).
    bool startAudio(int sampleRate);
    // The next read starts at `frame`: exact for any file read in order;
    // after a jump, as near as the codec and resampler allow (a fraction of
    // a frame when the rate is converted).
    bool seekAudio(size_t frame);
    // Appends up to `frames` frames; answers how many (fewer only at the end
    // of the track or on a failure to read, which audioFailed() tells). A
    // damaged packet is skipped.
    size_t readAudio(std::vector<int16_t>& samples, size_t frames);
    size_t audioPosition() const;
    bool audioFailed() const;
    // The whole track (at most `frameLimit` frames) in one go; false when
    // there is none or reading it failed.
    bool decodeAudio(int sampleRate, std::vector<int16_t>& samples, size_t frameLimit = SIZE_MAX);

private:
    struct Impl;
    struct Audio;
    MediaFile();
    std::optional<VideoFrame> decodeOne();
    bool receiveFrame(AVFrame* into);
    double frameTime(const AVFrame* frame) const;
    // Scales and converts the frame to a picture, and lets go of the frame.
    std::optional<VideoFrame> convertFrame(AVFrame* frame);

    // Decodes the next audio frame into the audio state's carry; false at the end.
    bool decodeAudioFrame();

    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Audio> audio_;
    int videoStream_ { -1 };
    int audioStream_ { -1 };
    int width_ { 0 };
    int height_ { 0 };
    int pictureWidth_ { 0 };
    int pictureHeight_ { 0 };
    double duration_ { 0 };
    double frameRate_ { 25 };
    std::string title_;
    bool decodeFailed_ { false };
    std::optional<VideoFrame> pending_;
    bool holding_ { false }; // the impl's held frame comes after pending_
    uint64_t picturesMade_ { 0 };
};

// The path of a media resource named by the content, inside `folder`; empty
// when the name is absolute or climbs out with "..", so content cannot point
// the players at files outside the bundle.
std::string confinedMediaPath(const std::string& folder, const std::string& name);
