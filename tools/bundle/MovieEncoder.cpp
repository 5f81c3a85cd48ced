#include "MovieEncoder.h"

#include "TextDrawing.h"

#include <cairo.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

void drawFrame(cairo_surface_t* surface, std::string const& title, int index, int framesPerSecond, double seconds)
{
    cairo_t* cairo = cairo_create(surface);
    double width = cairo_image_surface_get_width(surface);
    double height = cairo_image_surface_get_height(surface);
    double time = static_cast<double>(index) / framesPerSecond;
    double share = time / seconds;
    cairo_set_source_rgb(cairo, 0.12, 0.14, 0.2);
    cairo_paint(cairo);
    // A thin progress bar along the top and a hand turning once per clip. The
    // bottom stays plain: the player's control bar lies over it, and a bar
    // drawn there passes for the control's own fill and outlasts it.
    cairo_set_source_rgb(cairo, 0.3, 0.6, 0.95);
    cairo_rectangle(cairo, 0, 0, width * share, height * 0.02);
    cairo_fill(cairo);
    double radius = width * 0.3;
    cairo_set_line_width(cairo, width / 80);
    cairo_set_source_rgb(cairo, 0.85, 0.85, 0.9);
    cairo_arc(cairo, width / 2, height / 2, radius, 0, 2 * std::numbers::pi);
    cairo_stroke(cairo);
    double angle = share * 2 * std::numbers::pi - std::numbers::pi / 2;
    cairo_set_source_rgb(cairo, 0.95, 0.45, 0.3);
    cairo_move_to(cairo, width / 2, height / 2);
    cairo_line_to(cairo, width / 2 + radius * std::cos(angle), height / 2 + radius * std::sin(angle));
    cairo_stroke(cairo);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    double size = width / 16;
    drawCentredText(cairo, title, width / 2, height * 0.12, size, true);
    char clock[64];
    std::snprintf(clock, sizeof clock, "%.1f s of %.0f s  (frame %d)", time, seconds, index + 1);
    drawCentredText(cairo, clock, width / 2, height * 0.85, size * 0.7, false);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
}

struct Encoder {
    AVFormatContext* format { nullptr };
    AVCodecContext* codec { nullptr };
    AVStream* stream { nullptr };
    AVFrame* frame { nullptr };
    AVPacket* packet { nullptr };
    SwsContext* scaler { nullptr };

    ~Encoder()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    bool drain(bool flushing)
    {
        if (avcodec_send_frame(codec, flushing ? nullptr : frame) < 0)
            return false;
        while (true) {
            int result = avcodec_receive_packet(codec, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return false;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }
};

}

namespace {

// A steady sine tone as an AAC track: the stream is added before the header,
// its packets after the video's (the muxer interleaves them).
struct ToneTrack {
    AVCodecContext* context { nullptr };
    AVStream* stream { nullptr };

    ~ToneTrack() { avcodec_free_context(&context); }

    bool open(AVFormatContext* format)
    {
        AVCodec const* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            return false;
        stream = avformat_new_stream(format, nullptr);
        context = avcodec_alloc_context3(codec);
        context->sample_rate = 22050;
        context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&context->ch_layout, &mono);
        context->bit_rate = 48000;
        context->time_base = { 1, context->sample_rate };
        context->flags |= AV_CODEC_FLAG_BITEXACT;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(context, codec, nullptr) < 0 || avcodec_parameters_from_context(stream->codecpar, context) < 0)
            return false;
        stream->time_base = context->time_base;
        return true;
    }

    bool write(AVFormatContext* format, double seconds, double hertz)
    {
        AVFrame* frame = av_frame_alloc();
        AVPacket* packet = av_packet_alloc();
        long total = std::lround(seconds * context->sample_rate);
        auto drain = [&](AVFrame* input) {
            if (avcodec_send_frame(context, input) < 0)
                return false;
            while (avcodec_receive_packet(context, packet) == 0) {
                av_packet_rescale_ts(packet, context->time_base, stream->time_base);
                packet->stream_index = stream->index;
                if (av_interleaved_write_frame(format, packet) < 0)
                    return false;
            }
            return true;
        };
        bool ok = true;
        for (long at = 0; ok && at < total; at += context->frame_size) {
            frame->nb_samples = context->frame_size;
            frame->format = context->sample_fmt;
            av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
            frame->sample_rate = context->sample_rate;
            ok = av_frame_get_buffer(frame, 0) >= 0;
            float* samples = ok ? reinterpret_cast<float*>(frame->data[0]) : nullptr;
            for (int i = 0; ok && i < frame->nb_samples; ++i)
                samples[i] = at + i < total ? static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * hertz * double(at + i) / context->sample_rate)) : 0.0f;
            frame->pts = at;
            ok = ok && drain(frame);
            av_frame_unref(frame);
        }
        ok = ok && drain(nullptr);
        av_packet_free(&packet);
        av_frame_free(&frame);
        return ok;
    }
};

}

namespace {
std::string encodeMovie(std::string const& path, int width, int height, int framesPerSecond, int frames, double toneHertz, std::function<void(cairo_surface_t*, int)> const& draw);
}

std::string writeMovie(std::string const& path, std::string const& title, int width, int height, int framesPerSecond, double seconds, double toneHertz)
{
    int frames = static_cast<int>(std::lround(seconds * framesPerSecond));
    return encodeMovie(path, width, height, framesPerSecond, frames, toneHertz, [&](cairo_surface_t* surface, int index) {
        drawFrame(surface, title, index, framesPerSecond, seconds);
    });
}

std::string writeMovieFrames(std::string const& path, int width, int height, int framesPerSecond, int frames, std::function<void(cairo_surface_t*, int)> const& draw)
{
    return encodeMovie(path, width, height, framesPerSecond, frames, 0, draw);
}

namespace {

std::string encodeMovie(std::string const& path, int width, int height, int framesPerSecond, int frames, double toneHertz, std::function<void(cairo_surface_t*, int)> const& draw)
{
    double seconds = double(frames) / framesPerSecond;
    Encoder encoder;
    if (avformat_alloc_output_context2(&encoder.format, nullptr, "mp4", path.c_str()) < 0)
        return path + ": no mp4 muxer";
    AVCodec const* codec = avcodec_find_encoder_by_name("mpeg4");
    if (!codec)
        return path + ": no mpeg4 encoder";
    encoder.stream = avformat_new_stream(encoder.format, nullptr);
    encoder.codec = avcodec_alloc_context3(codec);
    AVCodecContext* context = encoder.codec;
    context->width = width;
    context->height = height;
    context->time_base = { 1, framesPerSecond };
    context->framerate = { framesPerSecond, 1 };
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->gop_size = framesPerSecond;
    context->bit_rate = 600000;
    // One thread and bit-exact flags: the same clip every run.
    context->thread_count = 1;
    context->flags |= AV_CODEC_FLAG_BITEXACT;
    if (encoder.format->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(context, codec, nullptr) < 0)
        return path + ": cannot open the encoder";
    avcodec_parameters_from_context(encoder.stream->codecpar, context);
    encoder.stream->time_base = context->time_base;
    encoder.format->flags |= AVFMT_FLAG_BITEXACT;
    ToneTrack tone;
    if (toneHertz > 0 && !tone.open(encoder.format))
        return path + ": no aac encoder";
    if (avio_open(&encoder.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return "cannot create " + path;
    if (avformat_write_header(encoder.format, nullptr) < 0)
        return path + ": cannot write the header";

    encoder.frame = av_frame_alloc();
    encoder.frame->format = context->pix_fmt;
    encoder.frame->width = width;
    encoder.frame->height = height;
    av_frame_get_buffer(encoder.frame, 0);
    encoder.packet = av_packet_alloc();
    encoder.scaler = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    bool ok = true;
    for (int index = 0; index < frames && ok; ++index) {
        draw(surface, index);
        av_frame_make_writable(encoder.frame);
        uint8_t const* source[] = { cairo_image_surface_get_data(surface) };
        int sourceStride[] = { cairo_image_surface_get_stride(surface) };
        sws_scale(encoder.scaler, source, sourceStride, 0, height, encoder.frame->data, encoder.frame->linesize);
        encoder.frame->pts = index;
        ok = encoder.drain(false);
    }
    cairo_surface_destroy(surface);
    if (!ok || !encoder.drain(true))
        return path + ": encoding failed";
    if (toneHertz > 0 && !tone.write(encoder.format, seconds, toneHertz))
        return path + ": encoding the sound failed";
    if (av_write_trailer(encoder.format) < 0)
        return path + ": cannot finish the file";
    return {};
}

}
