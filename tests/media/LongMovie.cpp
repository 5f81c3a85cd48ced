/*
 * Writes test movies whose sound is a formula of the frame number, and checks played sound against
 * that same formula. The long movie takes its samples from the function the checkers call, so the
 * two agree exactly after a lossless codec. The AAC writer computes its own float tone, as a lossy
 * track cannot be compared sample by sample. In both writers the streams are set up before the
 * writer begins, and frames follow in time order.
 */
#include "LongMovie.h"

#include "tools/bundle/MovieWriter.h"

#include "platform/media/AudioOutput.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kPicturesPerSecond = 2;
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The picture and the stretch of sound handed to the encoders, refilled for each.
// Of interleaved stereo frames, those that are not the tone's from `toneFrom` on.
size_t notTheTone(const std::vector<int16_t>& heard, size_t toneFrom)
{
    size_t wrong = 0;
    // Two values make one frame, and a frame counts once even if both its channels are wrong.
    for (size_t i = 0; i < heard.size() / 2; ++i) {
        StereoSample expected = toneSample(toneFrom + i);
        wrong += heard[2 * i] != expected.left || heard[2 * i + 1] != expected.right;
    }
    return wrong;
}

// Frees both frames on every return of the writers; either may be null if its allocation failed.
struct Frames {
    AVFrame* picture { av_frame_alloc() };
    AVFrame* sound { av_frame_alloc() };

    ~Frames()
    {
        av_frame_free(&sound);
        av_frame_free(&picture);
    }
};

}

StereoSample toneSample(size_t frame)
{
    // The time comes from the frame number alone, with no running phase, so a frame can be
    // computed without those before it. At 44100 Hz frame 25 gives 9000 on the left and 4976 on
    // the right. Unequal pitches and levels tell swapped channels apart.
    double t = static_cast<double>(frame) / AudioOutput::kSampleRate;
    return { static_cast<int16_t>(std::lround(9000 * std::sin(2 * std::numbers::pi * 440 * t))),
        static_cast<int16_t>(std::lround(7000 * std::sin(2 * std::numbers::pi * 660 * t))) };
}

std::string writeAacTone(const std::string& path, const char* container, int channels, double seconds)
{
    MovieWriter movie;
    if (std::string problem = movie.create(path, container); !problem.empty())
        return problem;
    AVCodecContext* sound = movie.addStream("aac");
    if (!sound)
        return "no aac encoder";
    sound->sample_rate = AudioOutput::kSampleRate;
    sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&sound->ch_layout, channels);
    sound->bit_rate = 64000 * channels;
    sound->time_base = { 1, AudioOutput::kSampleRate };
    if (std::string problem = movie.begin(); !problem.empty())
        return problem;
    Frames out;
    long total = std::lround(seconds * AudioOutput::kSampleRate);
    // The step is the encoder's frame size, read only after the writer has begun. Each frame is
    // full, with zeros past the end: one second at 1024 samples a frame takes 44 frames, the last
    // 956 samples of them silent.
    for (long at = 0; at < total; at += sound->frame_size) {
        out.sound->nb_samples = sound->frame_size;
        out.sound->format = sound->sample_fmt;
        out.sound->sample_rate = sound->sample_rate;
        av_channel_layout_copy(&out.sound->ch_layout, &sound->ch_layout);
        // The buffer's size follows from the sample count, format and channel layout, so these are
        // set first.
        if (av_frame_get_buffer(out.sound, 0) < 0)
            return "out of memory";
        for (int channel = 0; channel < channels; ++channel) {
            // The sample format is planar, with one plane of floats for each channel.
            auto* samples = reinterpret_cast<float*>(out.sound->extended_data[channel]);
            for (int i = 0; i < sound->frame_size; ++i)
                samples[i] = at + i < total ? static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 440 * double(at + i) / AudioOutput::kSampleRate)) : 0.0f;
        }
        out.sound->pts = at;
        if (!movie.write(sound, out.sound))
            return "cannot encode the sound";
        // Unreferencing drops the buffer and resets the fields, which is why each turn sets them
        // again before asking for a new buffer.
        av_frame_unref(out.sound);
    }
    return movie.finish();
}

size_t framesNotTheTone(AudioOutput::Stream& stream, size_t from, size_t count, size_t toneFrom)
{
    // The buffer starts as zeros and the gain is 1, so the comparison sees the stream's samples
    // unscaled.
    std::vector<int16_t> heard(count * 2);
    stream.mixInto(from, count, 1.0f, heard.data());
    return notTheTone(heard, toneFrom);
}

std::optional<size_t> framesNotTheTone(uint64_t voice, size_t from, size_t count, size_t toneFrom)
{
    std::vector<int16_t> heard(count * 2);
    // A missing voice is kept apart from a count of zero, which would read as a perfect match.
    if (!AudioOutput::shared().renderVoice(voice, from, count, heard.data()))
        return std::nullopt;
    return notTheTone(heard, toneFrom);
}

std::string writeLongMovie(const std::string& path, double seconds, double toneFrom, double toneTo)
{
    MovieWriter movie;
    if (std::string problem = movie.create(path, "nut"); !problem.empty())
        return problem;
    AVCodecContext* video = movie.addStream("mpeg4");
    AVCodecContext* audio = movie.addStream("flac");
    if (!video || !audio)
        return "no mpeg4 or flac encoder";
    video->width = kWidth;
    video->height = kHeight;
    video->time_base = { 1, kPicturesPerSecond };
    video->framerate = { kPicturesPerSecond, 1 };
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // One key picture every 20 pictures, which is every ten seconds of the movie.
    video->gop_size = 10 * kPicturesPerSecond;
    audio->sample_rate = AudioOutput::kSampleRate;
    audio->sample_fmt = AV_SAMPLE_FMT_S16;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&audio->ch_layout, &stereo);
    audio->time_base = { 1, AudioOutput::kSampleRate };
    audio->compression_level = 0;
    if (std::string problem = movie.begin(); !problem.empty())
        return problem;

    Frames out;
    out.picture->format = AV_PIX_FMT_YUV420P;
    out.picture->width = kWidth;
    out.picture->height = kHeight;
    out.sound->format = AV_SAMPLE_FMT_S16;
    out.sound->sample_rate = AudioOutput::kSampleRate;
    av_channel_layout_copy(&out.sound->ch_layout, &stereo);
    // An encoder may leave its frame size at zero when it takes any length; 4096 then stands in,
    // so the loop below still moves on.
    int frameSize = audio->frame_size > 0 ? audio->frame_size : 4096;
    out.sound->nb_samples = frameSize;
    if (av_frame_get_buffer(out.picture, 0) < 0 || av_frame_get_buffer(out.sound, 0) < 0)
        return "out of memory";

    // Times become frame numbers once, by rounding, and everything after compares whole numbers:
    // 615 s is frame 27121500.
    size_t totalFrames = static_cast<size_t>(std::llround(seconds * AudioOutput::kSampleRate));
    size_t toneFirst = static_cast<size_t>(std::llround(toneFrom * AudioOutput::kSampleRate));
    size_t toneEnd = static_cast<size_t>(std::llround(toneTo * AudioOutput::kSampleRate));
    int pictures = static_cast<int>(std::lround(seconds * kPicturesPerSecond));
    size_t soundAt = 0;
    for (int picture = 0; picture < pictures; ++picture) {
        if (av_frame_make_writable(out.picture) < 0)
            return "out of memory";
        // Brightness runs from 16 to 215 and starts over after 200 pictures, or 100 seconds; the
        // half-size colour planes stay neutral.
        for (int plane = 0; plane < 3; ++plane)
            for (int y = 0; y < (plane ? kHeight / 2 : kHeight); ++y)
                std::fill_n(out.picture->data[plane] + y * out.picture->linesize[plane], plane ? kWidth / 2 : kWidth, plane ? 128 : 16 + picture % 200);
        out.picture->pts = picture;
        if (!movie.write(video, out.picture))
            return "cannot encode the pictures";
        // The sound up to the next picture, in whole frames of the encoder's
        // (only the last may be shorter).
        size_t until = std::min(totalFrames, static_cast<size_t>(picture + 1) * AudioOutput::kSampleRate / kPicturesPerSecond);
        // Sound may run past the next picture by less than one frame. With frames of 4096, picture
        // 0 needs 22050 and six frames reach 24576; picture 1 needs 44100 and five more reach
        // 45056.
        while (soundAt < until) {
            // If the encoder still holds the buffer, this makes a copy sized by the current sample
            // count. Only the last frame is shortened, and only after this call, so the copy has
            // room for a full one.
            if (av_frame_make_writable(out.sound) < 0)
                return "out of memory";
            size_t count = std::min<size_t>(frameSize, totalFrames - soundAt);
            out.sound->nb_samples = static_cast<int>(count);
            auto* samples = reinterpret_cast<int16_t*>(out.sound->data[0]);
            for (size_t i = 0; i < count; ++i) {
                size_t frame = soundAt + i;
                // The tone is indexed by the place in the whole track, not from where it starts,
                // so a checker needs only the track's frame number.
                StereoSample sample = frame >= toneFirst && frame < toneEnd ? toneSample(frame) : StereoSample { 0, 0 };
                samples[2 * i] = sample.left;
                samples[2 * i + 1] = sample.right;
            }
            // The stamp is the frame number itself, as the time base is one over the sample rate.
            out.sound->pts = static_cast<int64_t>(soundAt);
            if (!movie.write(audio, out.sound))
                return "cannot encode the sound";
            soundAt += count;
        }
    }
    return movie.finish();
}
