/*
 * Decodes a whole movie straight through FFmpeg into BGRA frames and compares pictures with them
 * byte for byte. decodeWholeMovie stores the frames in the order the decoder gives them, frameAt
 * picks the one showing at a given time, and samePicture checks an image against it.
 */
#include "BareDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstring>

const BareFrame& BareMovie::frameAt(double seconds) const
{
    size_t index = 0;
    // Half a microsecond of slack absorbs rounding. With frames at 0, 0.04 and 0.08, asking for
    // 0.05 gives the second; a time before the first gives the first, and a movie without frames
    // makes at() throw.
    while (index + 1 < frames.size() && frames[index + 1].time <= seconds + 5e-7)
        ++index;
    return frames.at(index);
}

BareMovie decodeWholeMovie(const std::string& path)
{
    BareMovie movie;
    AVFormatContext* format = nullptr;
    // A file that can't be opened gives a movie without frames; FFmpeg itself frees the format
    // context on this failure.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return movie;
    avformat_find_stream_info(format, nullptr);
    int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, stream->codecpar);
    avcodec_open2(context, codec, nullptr);
    movie.width = context->width;
    movie.height = context->height;
    double base = av_q2d(stream->time_base);
    double start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time * base : 0;
    SwsContext* scaler = sws_getContext(movie.width, movie.height, context->pix_fmt, movie.width, movie.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto receive = [&] {
        // One packet may yield no frame or several, so the decoder is emptied each time.
        while (avcodec_receive_frame(context, frame) == 0) {
            // Times count from the stream's start: with a base of 1/90000 and a start of 9000,
            // timestamp 12600 becomes 0.14 - 0.1 = 0.04 s.
            BareFrame out { frame->best_effort_timestamp * base - start, std::vector<uint8_t>(size_t(movie.width) * movie.height * 4) };
            uint8_t* target[] = { out.pixels.data() };
            int stride[] = { movie.width * 4 };
            sws_scale(scaler, frame->data, frame->linesize, 0, movie.height, target, stride);
            movie.frames.push_back(std::move(out));
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0)
            receive();
        av_packet_unref(packet);
    }
    // A null packet makes the decoder hand over the frames it still holds back; without it the
    // last ones could be missing.
    avcodec_send_packet(context, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return movie;
}

bool samePicture(const CGImageRef& image, const BareFrame& frame, int width, int height)
{
    if (!image || int(image->width()) != width || int(image->height()) != height)
        return false;
    // Rows are compared one by one because the image's may carry padding, while the frame's are
    // packed.
    for (int y = 0; y < height; ++y)
        if (std::memcmp(image->data() + y * image->bytesPerRow(), frame.pixels.data() + size_t(y) * width * 4, size_t(width) * 4) != 0)
            return false;
    return true;
}
