/*
 * Encodes drawn pictures, with an optional sine tone, into an MP4 file. writeMovie supplies its
 * own clock drawing and writeMovieFrames takes the caller's; both run through encodeMovie, which
 * has each picture drawn on one cairo surface, converts it to YUV and hands it to the MovieWriter.
 * The order matters: create the file, add and set up the streams, begin, write and drain the
 * pictures, then the tone, then finish.
 */
#include "MovieEncoder.h"

#include "MovieWriter.h"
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

// Paints the whole surface, background first, because the same surface still holds the previous
// frame.
void drawFrame(cairo_surface_t* surface, std::string const& title, int index, int framesPerSecond, double seconds)
{
    cairo_t* cairo = cairo_create(surface);
    double width = cairo_image_surface_get_width(surface);
    double height = cairo_image_surface_get_height(surface);
    double time = static_cast<double>(index) / framesPerSecond;
    // Runs from 0 to just under 1: a 3 second clip at 15 frames per second ends on index 44 with
    // 44 / 45, so the bar never quite fills and the hand stops just short of a full turn.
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
    // The quarter turn taken off starts the hand at twelve o'clock. Cairo's y axis points down, so
    // growing angles run clockwise: a share of 0.25 points right.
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
    // Pending drawing must reach the pixels before encodeMovie reads them directly from the
    // surface.
    cairo_surface_flush(surface);
}

// A steady sine tone as an AAC track, written after the pictures (the
// muxer interleaves them).
bool writeTone(MovieWriter& movie, AVCodecContext* context, double seconds, double hertz)
{
    AVFrame* frame = av_frame_alloc();
    // The length in samples; 3 seconds at 22050 Hz make 66150.
    long total = std::lround(seconds * context->sample_rate);
    bool ok = frame != nullptr;
    // The encoder takes blocks of frame_size samples, so the last one usually runs past the end
    // and is filled with silence. With blocks of 1024, 66150 samples need 65 blocks, the last with
    // 410 zeros.
    for (long at = 0; ok && at < total; at += context->frame_size) {
        // These fields are set anew on each pass because av_frame_unref below resets the frame,
        // and av_frame_get_buffer needs them to size the new buffer.
        frame->nb_samples = context->frame_size;
        frame->format = context->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        frame->sample_rate = context->sample_rate;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        // The stream is planar float with one channel, so the first plane holds all the samples.
        float* samples = ok ? reinterpret_cast<float*>(frame->data[0]) : nullptr;
        for (int i = 0; ok && i < frame->nb_samples; ++i)
            samples[i] = at + i < total ? static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * hertz * double(at + i) / context->sample_rate)) : 0.0f;
        // Counted in samples, to match the tone's time base of one over the sample rate.
        frame->pts = at;
        ok = ok && movie.write(context, frame);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    return ok && movie.write(context, nullptr);
}

// Declared ahead so that the two public functions can call it before its definition.
std::string encodeMovie(std::string const& path, int width, int height, int framesPerSecond, int frames, double toneHertz, std::function<void(cairo_surface_t*, int)> const& draw);

}

std::string writeMovie(std::string const& path, std::string const& title, int width, int height, int framesPerSecond, double seconds, double toneHertz)
{
    // Rounds to whole frames: 2.5 seconds at 15 per second gives 38.
    int frames = static_cast<int>(std::lround(seconds * framesPerSecond));
    return encodeMovie(path, width, height, framesPerSecond, frames, toneHertz, [&](cairo_surface_t* surface, int index) {
        drawFrame(surface, title, index, framesPerSecond, seconds);
    });
}

std::string writeMovieFrames(std::string const& path, int width, int height, int framesPerSecond, int frames, std::function<void(cairo_surface_t*, int)> const& draw)
{
    // A pitch of 0 means no sound stream.
    return encodeMovie(path, width, height, framesPerSecond, frames, 0, draw);
}

namespace {

std::string encodeMovie(std::string const& path, int width, int height, int framesPerSecond, int frames, double toneHertz, std::function<void(cairo_surface_t*, int)> const& draw)
{
    // Taken from the frame count, not from the requested length, so that the tone lasts as long as
    // the pictures: 38 frames at 15 per second give 2.53 seconds.
    double seconds = double(frames) / framesPerSecond;
    MovieWriter movie;
    if (std::string problem = movie.create(path, "mp4"); !problem.empty())
        return problem;
    AVCodecContext* video = movie.addStream("mpeg4");
    if (!video)
        return path + ": no mpeg4 encoder";
    // The encoder settings have to be in place before begin.
    video->width = width;
    video->height = height;
    // One tick per frame, which lets the frame index serve as the timestamp below.
    video->time_base = { 1, framesPerSecond };
    video->framerate = { framesPerSecond, 1 };
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // Puts key frames at most one second apart, which keeps seeking quick.
    video->gop_size = framesPerSecond;
    video->bit_rate = 600000;
    AVCodecContext* tone = toneHertz > 0 ? movie.addStream("aac") : nullptr;
    if (toneHertz > 0 && !tone)
        return path + ": no aac encoder";
    if (tone) {
        tone->sample_rate = 22050;
        tone->sample_fmt = AV_SAMPLE_FMT_FLTP;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&tone->ch_layout, &mono);
        tone->bit_rate = 48000;
        tone->time_base = { 1, tone->sample_rate };
    }
    if (std::string problem = movie.begin(); !problem.empty())
        return problem;

    AVFrame* frame = av_frame_alloc();
    frame->format = video->pix_fmt;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    // Cairo's ARGB32 is stored as B, G, R, A bytes on little-endian machines, hence BGRA as the
    // source format. The size stays the same; only the pixel format changes.
    SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    bool ok = true;
    for (int index = 0; index < frames && ok; ++index) {
        draw(surface, index);
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a buffer of its own before it is overwritten.
        av_frame_make_writable(frame);
        uint8_t const* source[] = { cairo_image_surface_get_data(surface) };
        int sourceStride[] = { cairo_image_surface_get_stride(surface) };
        sws_scale(scaler, source, sourceStride, 0, height, frame->data, frame->linesize);
        frame->pts = index;
        ok = movie.write(video, frame);
    }
    // Released before the result is checked, so the error returns below need no clean-up of their
    // own.
    cairo_surface_destroy(surface);
    sws_freeContext(scaler);
    av_frame_free(&frame);
    // The null frame drains the pictures that the encoder still holds back; without it the end of
    // the clip could be lost.
    if (!ok || !movie.write(video, nullptr))
        return path + ": encoding failed";
    if (tone && !writeTone(movie, tone, seconds, toneHertz))
        return path + ": encoding the sound failed";
    return movie.finish();
}

}
