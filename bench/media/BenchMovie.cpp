// Writes a movie for the window benchmark with the project's movie writer:
// H.264 where this FFmpeg has an encoder for it (else MPEG-4 part 2), with an
// AAC sound track, of a picture that moves all over (turning bars over a
// grained gradient that scrolls), so the decoder has a film's work rather
// than a still's.
//   bench_movie PATH WIDTH HEIGHT FRAMES_PER_SECOND SECONDS
// Prints the encoder used.
#include "tools/bundle/MovieWriter.h"

#include <cairo.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <string_view>

namespace {

// Samples per second in each channel. It is also the denominator of the sound's time base, so
// sound timestamps count samples.
constexpr int kSoundRate = 44100;

// A backdrop twice the picture's width: a gradient under a grain of random
// grey levels. Each frame shows a part of it further along.
cairo_surface_t* makeBackdrop(int width, int height)
{
    cairo_surface_t* backdrop = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * 2, height);
    cairo_t* cr = cairo_create(backdrop);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, width * 2, height);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.2, 0.3, 0.7);
    cairo_pattern_add_color_stop_rgb(sky, 0.5, 0.7, 0.5, 0.2);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.2, 0.3, 0.7);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_destroy(cr);
    cairo_surface_flush(backdrop);
    // The fixed seed gives the same grain on every run, so equal arguments draw equal pictures.
    std::mt19937 random(7);
    uint8_t* pixels = cairo_image_surface_get_data(backdrop);
    int stride = cairo_image_surface_get_stride(backdrop);
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes and may include padding, so the row offset is added before the
        // cast to 32-bit pixels.
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * stride);
        for (int x = 0; x < width * 2; ++x) {
            // One value from 0 to 39 goes into all three colour bytes, which keeps the grain grey.
            // The brightest stop is 0.7, about 179 of 255, so a sum ends near 218 and no byte
            // carries into its neighbour.
            uint32_t grain = random() % 40;
            row[x] += grain << 16 | grain << 8 | grain; // the gradient stays below 216
        }
    }
    // Cairo has to be told that the pixels changed behind its back, just as the flush above was
    // needed before touching them.
    cairo_surface_mark_dirty(backdrop);
    return backdrop;
}

void drawFrame(cairo_surface_t* surface, cairo_surface_t* backdrop, int index, int framesPerSecond)
{
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    double t = double(index) / framesPerSecond;
    cairo_t* cr = cairo_create(surface);
    // The surface is reused for every frame; SOURCE replaces the old pixels outright, while the
    // translucent bars below need OVER to blend.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The shift stays below the picture's width, so the view never runs off the double-width
    // backdrop. At width 640, frame 100 shifts by 700 % 640 = 60 and shows columns 60 to 699. The
    // scroll goes by frame number, 7 pixels each, whatever the frame rate.
    cairo_set_source_surface(cr, backdrop, -((index * 7) % width), 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, width / 2.0, height / 2.0);
    for (int bar = 0; bar < 12; ++bar) {
        cairo_save(cr);
        // The bars start 30 degrees apart and turn at their own speeds, from 0.5 radians a second
        // for bar 0 to 1.6 for bar 11. The angle comes from time, so a higher frame rate doesn't
        // turn them faster.
        cairo_rotate(cr, t * (0.5 + 0.1 * bar) + bar * std::numbers::pi / 6);
        cairo_set_source_rgba(cr, 0.5 + 0.5 * std::sin(bar), 0.5 + 0.5 * std::cos(bar * 1.7), 0.8, 0.7);
        // Lengths scale with the height: the longest bar reaches 0.05 + 0.42 = 0.47 of it from the
        // centre, just inside the top and bottom edges.
        cairo_rectangle(cr, height * 0.05, -height * 0.02, height * (0.2 + 0.02 * bar), height * 0.04);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

// The sound from `from` to `to` (frames at kSoundRate): a slow chord.
bool writeSound(MovieWriter& movie, AVCodecContext* sound, AVFrame* frame, int64_t& written, int64_t to)
{
    // Only whole encoder frames are written; the rest waits for the next call, as `written` lives
    // in the caller. With 1024-sample frames at 25 pictures a second, the first picture's limit of
    // 1764 lets one frame out, and the second's 3528 brings the total to 3072.
    while (written + sound->frame_size <= to) {
        // Drops the last buffer and clears the fields, so all of them are set again below. A new
        // buffer each time leaves alone any samples the encoder still refers to.
        av_frame_unref(frame);
        frame->nb_samples = sound->frame_size;
        frame->format = sound->sample_fmt;
        frame->sample_rate = sound->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &sound->ch_layout);
        if (av_frame_get_buffer(frame, 0) < 0)
            return false;
        for (int channel = 0; channel < 2; ++channel) {
            auto* samples = reinterpret_cast<float*>(frame->data[channel]);
            for (int i = 0; i < frame->nb_samples; ++i) {
                // Time runs from the start of the movie, not of this frame, so the waves join
                // without a click.
                double t = double(written + i) / kSoundRate;
                samples[i] = float(0.15 * std::sin(2 * std::numbers::pi * (220 + 110 * channel) * t) + 0.1 * std::sin(2 * std::numbers::pi * 330 * t));
            }
        }
        frame->pts = written;
        if (!movie.write(sound, frame))
            return false;
        written += sound->frame_size;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s PATH WIDTH HEIGHT FRAMES_PER_SECOND SECONDS\n", argv[0]);
        return 2;
    }
    std::string path = argv[1];
    int width = std::atoi(argv[2]), height = std::atoi(argv[3]), framesPerSecond = std::atoi(argv[4]);
    // Rounded to the nearest whole frame: 0.01 seconds at 25 a second gives 0, which the check
    // below refuses. Text that atoi can't read also becomes 0 and is refused there.
    int frames = int(std::lround(std::atof(argv[5]) * framesPerSecond));
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || framesPerSecond <= 0 || frames <= 0) {
        std::fprintf(stderr, "%s: give an even size, a frame rate and a length\n", argv[0]);
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    MovieWriter movie;
    if (std::string problem = movie.create(path, "mp4"); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    const char* encoder = "libx264";
    AVCodecContext* video = movie.addStream(encoder);
    if (!video) {
        encoder = "mpeg4";
        video = movie.addStream(encoder);
    }
    AVCodecContext* sound = movie.addStream("aac");
    if (!video || !sound) {
        std::fprintf(stderr, "%s: this FFmpeg has no H.264 or MPEG-4 encoder, or no AAC encoder\n", argv[0]);
        return 1;
    }
    video->width = width;
    video->height = height;
    // One tick is one picture, which lets the loop below use the frame index as the timestamp.
    video->time_base = { 1, framesPerSecond };
    video->framerate = { framesPerSecond, 1 };
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // Counted in frames: at most two seconds between key frames.
    video->gop_size = 2 * framesPerSecond;
    // About what a film of that size streams at.
    video->bit_rate = int64_t(width) * height * framesPerSecond / 10;
    video->thread_count = 0; // bit-exact files are not needed here: encode on every core
    // The preset is an option of libx264's own, so the fallback encoder is left without it.
    if (std::string_view(encoder) == "libx264")
        av_opt_set(video->priv_data, "preset", "veryfast", 0);
    sound->sample_rate = kSoundRate;
    // Planar float, which writeSound relies on when it fills one plane of floats per channel.
    sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&sound->ch_layout, &stereo);
    sound->bit_rate = 128000;
    sound->time_base = { 1, kSoundRate };
    if (std::string problem = movie.begin(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // BGRA is how cairo's ARGB32 words lie in memory on a little-endian machine. The size stays
    // the same; only the pixel format changes.
    SwsContext* converter = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVFrame* picture = av_frame_alloc();
    AVFrame* samples = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    cairo_surface_t* backdrop = makeBackdrop(width, height);
    int64_t soundWritten = 0;
    bool ok = converter && picture && samples && av_frame_get_buffer(picture, 0) >= 0;
    for (int index = 0; ok && index < frames; ++index) {
        drawFrame(surface, backdrop, index, framesPerSecond);
        // The encoder may still hold the previous picture's buffer; this gives the frame its own
        // copy in that case, so drawing the next one can't alter it.
        ok = av_frame_make_writable(picture) >= 0;
        const uint8_t* source[] = { cairo_image_surface_get_data(surface) };
        int sourceStride[] = { cairo_image_surface_get_stride(surface) };
        sws_scale(converter, source, sourceStride, 0, height, picture->data, picture->linesize);
        // The sound limit below is worked out from the frame count each time, so rounding doesn't
        // add up: at 24 a second it is 1837 after one picture and 3675 after two.
        picture->pts = index;
        // The sound up to the end of this picture, so the file interleaves.
        ok = ok && movie.write(video, picture) && writeSound(movie, sound, samples, soundWritten, int64_t(index + 1) * kSoundRate / framesPerSecond);
    }
    // A null frame is FFmpeg's signal to drain an encoder, which may be holding back its last
    // pictures or samples.
    ok = ok && movie.write(video, nullptr) && movie.write(sound, nullptr);
    // finish() runs only if every write succeeded. Either way the message is kept until the
    // resources below are released, and an empty one means success.
    std::string problem = ok ? movie.finish() : path + ": encoding failed";
    av_frame_free(&samples);
    av_frame_free(&picture);
    sws_freeContext(converter);
    cairo_surface_destroy(backdrop);
    cairo_surface_destroy(surface);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    std::printf("%s\n", std::string(encoder) == "libx264" ? "H.264" : "MPEG-4 part 2");
    return 0;
}
