#include "LongMovie.h"

#include "platform/media/AudioOutput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kPicturesPerSecond = 2;
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// One encoder feeding one stream of the file.
struct Track {
    AVCodecContext* context { nullptr };
    AVStream* stream { nullptr };

    ~Track() { avcodec_free_context(&context); }

    bool open(AVFormatContext* format, const AVCodec* codec)
    {
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        stream = avformat_new_stream(format, nullptr);
        if (!stream || avcodec_open2(context, codec, nullptr) < 0 || avcodec_parameters_from_context(stream->codecpar, context) < 0)
            return false;
        stream->time_base = context->time_base;
        return true;
    }

    // Encodes `frame` (null: the end) and writes what comes out.
    bool write(AVFormatContext* format, AVFrame* frame, AVPacket* packet)
    {
        if (avcodec_send_frame(context, frame) < 0)
            return false;
        while (avcodec_receive_packet(context, packet) == 0) {
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
        return true;
    }
};

struct Output {
    AVFormatContext* format { nullptr };
    AVFrame* picture { av_frame_alloc() };
    AVFrame* sound { av_frame_alloc() };
    AVPacket* packet { av_packet_alloc() };

    ~Output()
    {
        av_packet_free(&packet);
        av_frame_free(&sound);
        av_frame_free(&picture);
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

}

StereoSample toneSample(size_t frame)
{
    double t = static_cast<double>(frame) / AudioOutput::kSampleRate;
    return { static_cast<int16_t>(std::lround(9000 * std::sin(2 * std::numbers::pi * 440 * t))),
        static_cast<int16_t>(std::lround(7000 * std::sin(2 * std::numbers::pi * 660 * t))) };
}

std::string writeLongMovie(const std::string& path, double seconds, double toneFrom, double toneTo)
{
    Output out;
    if (avformat_alloc_output_context2(&out.format, nullptr, "nut", path.c_str()) < 0)
        return "no nut muxer";
    const AVCodec* mpeg4 = avcodec_find_encoder_by_name("mpeg4");
    const AVCodec* flac = avcodec_find_encoder(AV_CODEC_ID_FLAC);
    if (!mpeg4 || !flac)
        return "no mpeg4 or flac encoder";

    Track video;
    video.context = avcodec_alloc_context3(mpeg4);
    video.context->width = kWidth;
    video.context->height = kHeight;
    video.context->time_base = { 1, kPicturesPerSecond };
    video.context->framerate = { kPicturesPerSecond, 1 };
    video.context->pix_fmt = AV_PIX_FMT_YUV420P;
    video.context->gop_size = 10 * kPicturesPerSecond;
    Track audio;
    audio.context = avcodec_alloc_context3(flac);
    audio.context->sample_rate = AudioOutput::kSampleRate;
    audio.context->sample_fmt = AV_SAMPLE_FMT_S16;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&audio.context->ch_layout, &stereo);
    audio.context->time_base = { 1, AudioOutput::kSampleRate };
    audio.context->compression_level = 0;
    if (!video.open(out.format, mpeg4) || !audio.open(out.format, flac))
        return "cannot open the encoders";
    if (avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(out.format, nullptr) < 0)
        return "cannot write " + path;

    out.picture->format = AV_PIX_FMT_YUV420P;
    out.picture->width = kWidth;
    out.picture->height = kHeight;
    out.sound->format = AV_SAMPLE_FMT_S16;
    out.sound->sample_rate = AudioOutput::kSampleRate;
    av_channel_layout_copy(&out.sound->ch_layout, &stereo);
    int frameSize = audio.context->frame_size > 0 ? audio.context->frame_size : 4096;
    out.sound->nb_samples = frameSize;
    if (av_frame_get_buffer(out.picture, 0) < 0 || av_frame_get_buffer(out.sound, 0) < 0)
        return "out of memory";

    size_t totalFrames = static_cast<size_t>(std::llround(seconds * AudioOutput::kSampleRate));
    size_t toneFirst = static_cast<size_t>(std::llround(toneFrom * AudioOutput::kSampleRate));
    size_t toneEnd = static_cast<size_t>(std::llround(toneTo * AudioOutput::kSampleRate));
    int pictures = static_cast<int>(std::lround(seconds * kPicturesPerSecond));
    size_t soundAt = 0;
    for (int picture = 0; picture < pictures; ++picture) {
        if (av_frame_make_writable(out.picture) < 0)
            return "out of memory";
        for (int plane = 0; plane < 3; ++plane)
            for (int y = 0; y < (plane ? kHeight / 2 : kHeight); ++y)
                std::fill_n(out.picture->data[plane] + y * out.picture->linesize[plane], plane ? kWidth / 2 : kWidth, plane ? 128 : 16 + picture % 200);
        out.picture->pts = picture;
        if (!video.write(out.format, out.picture, out.packet))
            return "cannot encode the pictures";
        // The sound up to the next picture, in whole frames of the encoder's
        // (only the last may be shorter).
        size_t until = std::min(totalFrames, static_cast<size_t>(picture + 1) * AudioOutput::kSampleRate / kPicturesPerSecond);
        while (soundAt < until) {
            if (av_frame_make_writable(out.sound) < 0)
                return "out of memory";
            size_t count = std::min<size_t>(frameSize, totalFrames - soundAt);
            out.sound->nb_samples = static_cast<int>(count);
            auto* samples = reinterpret_cast<int16_t*>(out.sound->data[0]);
            for (size_t i = 0; i < count; ++i) {
                size_t frame = soundAt + i;
                StereoSample sample = frame >= toneFirst && frame < toneEnd ? toneSample(frame) : StereoSample { 0, 0 };
                samples[2 * i] = sample.left;
                samples[2 * i + 1] = sample.right;
            }
            out.sound->pts = static_cast<int64_t>(soundAt);
            if (!audio.write(out.format, out.sound, out.packet))
                return "cannot encode the sound";
            soundAt += count;
        }
    }
    if (!video.write(out.format, nullptr, out.packet) || !audio.write(out.format, nullptr, out.packet) || av_write_trailer(out.format) < 0)
        return "cannot finish " + path;
    return {};
}
