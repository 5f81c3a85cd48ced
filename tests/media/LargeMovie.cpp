/*
 * Encodes flat grey pictures through one reused frame and has the writer finish the file only if
 * each step worked. Picture numbers serve as time stamps, in units of 1/120 second.
 */
#include "LargeMovie.h"

#include "tools/bundle/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>

std::string writeLargeMovie(const std::string& path, int pictures, int keyEvery)
{
    constexpr int kWidth = 1920;
    constexpr int kHeight = 1080;
    constexpr int kRate = 120;
    MovieWriter movie;
    if (std::string problem = movie.create(path, "mp4"); !problem.empty())
        return problem;
    AVCodecContext* video = movie.addStream("mpeg4");
    if (!video)
        return "no mpeg4 encoder";
    video->width = kWidth;
    video->height = kHeight;
    video->time_base = { 1, kRate };
    video->framerate = { kRate, 1 };
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->gop_size = keyEvery;
    if (std::string problem = movie.begin(); !problem.empty())
        return problem;
    // From here a failure is stored rather than returned, so that the frame is freed on every
    // path.
    AVFrame* picture = av_frame_alloc();
    if (!picture)
        return "out of memory";
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = kWidth;
    picture->height = kHeight;
    std::string problem;
    if (av_frame_get_buffer(picture, 0) < 0)
        problem = "out of memory";
    for (int n = 0; n < pictures && problem.empty(); ++n) {
        // The encoder may still hold the previous picture's buffer, which must not be painted
        // over.
        if (av_frame_make_writable(picture) < 0) {
            problem = "out of memory";
            break;
        }
        // The two colour planes are half size and stay at 128, neutral. Brightness is 30 + (7n mod
        // 200): 30, 37, 44, and 33 at n = 29; it first repeats at n = 200.
        for (int plane = 0; plane < 3; ++plane)
            for (int y = 0; y < (plane ? kHeight / 2 : kHeight); ++y)
                std::fill_n(picture->data[plane] + y * picture->linesize[plane], plane ? kWidth / 2 : kWidth, plane ? 128 : 30 + 7 * n % 200);
        picture->pts = n;
        if (!movie.write(video, picture))
            problem = "cannot encode the pictures";
    }
    av_frame_free(&picture);
    return problem.empty() ? movie.finish() : problem;
}
