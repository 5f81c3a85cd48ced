/*
 * Decodes a movie's video with FFmpeg, scales each frame to BGRA and hands it to a visitor. One
 * read loop sends packets to the video decoder or the optional sound helper by stream index, and
 * the video decoder is drained at the end. decodeWholeMovie passes a visitor that copies the
 * frames into memory, where frameAt looks one up by time and samePicture compares one with an
 * image.
 */
#include "BareDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <optional>

// Walks forward while the next frame has started, with half a microsecond of slack for rounding.
// With frames at 0, 0.04 and 0.08, asking for 0.05 gives the second; a time before the first frame
// gives the first. A movie without frames makes at() throw std::out_of_range.
const BareFrame& BareMovie::frameAt(double seconds) const
{
    size_t index = 0;
    while (index + 1 < frames.size() && frames[index + 1].time <= seconds + 5e-7)
        ++index;
    return frames.at(index);
}

namespace {

// A sound track decoded and converted as a player must, the samples dropped.
struct BareSound {
    int stream { -1 };
    AVCodecContext* codec { nullptr };
    SwrContext* resampler { nullptr };
    AVFrame* frame { av_frame_alloc() };
    std::vector<int16_t> samples;

    BareSound(AVFormatContext* format, int rate)
    {
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        const AVCodec* decoder = stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
        codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        // A failure anywhere in this chain leaves stream at -1, which no packet's index equals, so
        // decode() is not called on a half-built codec.
        if (!codec || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 || avcodec_open2(codec, decoder, nullptr) < 0
            || swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, rate, &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0
            || swr_init(resampler) < 0)
            stream = -1;
    }
    ~BareSound()
    {
        swr_free(&resampler);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }

    void decode(const AVPacket* packet)
    {
        if (avcodec_send_packet(codec, packet) < 0)
            return;
        while (avcodec_receive_frame(codec, frame) == 0) {
            // swr_get_out_samples gives an upper bound per channel, doubled here for interleaved
            // stereo. Each frame overwrites the samples of the one before.
            samples.resize(size_t(swr_get_out_samples(resampler, frame->nb_samples)) * 2);
            uint8_t* out[] = { reinterpret_cast<uint8_t*>(samples.data()) };
            swr_convert(resampler, out, int(samples.size() / 2), const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame);
        }
    }
};

}

int forEachBareFrame(const std::string& path, int width, int height, const BareFrameVisitor& each, int soundRate)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    int index = -1;
    AVCodecContext* context = nullptr;
    if (avformat_find_stream_info(format, nullptr) >= 0)
        index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index >= 0) {
        AVStream* stream = format->streams[index];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        context = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (context && (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0))
            avcodec_free_context(&context);
    }
    // A missing video stream, an unknown codec and a decoder that would not open all end here, the
    // last because avcodec_free_context sets the pointer to null.
    if (!context) {
        avformat_close_input(&format);
        return -1;
    }
    AVStream* stream = format->streams[index];
    double base = av_q2d(stream->time_base);
    // Frame times count from the stream's own start: with a time base of 1/1000 and a start of 80,
    // a frame stamped 120 is reported at 0.04 s.
    double start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time * base : 0;
    if (width <= 0 || height <= 0) {
        width = context->width;
        height = context->height;
    }
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    auto receive = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            // The scaler is kept while size and format stay the same and is rebuilt if the stream
            // changes either midway.
            scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width, height, AV_PIX_FMT_BGRA,
                SWS_BILINEAR, nullptr, nullptr, nullptr);
            uint8_t* target[] = { pixels.data() };
            int stride[] = { width * 4 };
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride);
            int64_t stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            // The visitor sees a buffer that the next frame overwrites, so it must copy what it
            // keeps.
            each(stamp * base - start, pixels.data(), width, height);
            av_frame_unref(frame);
            ++frames;
        }
    };
    std::optional<BareSound> sound;
    if (soundRate > 0)
        sound.emplace(format, soundRate);
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0)
            receive();
        else if (sound && packet->stream_index == sound->stream)
            sound->decode(packet);
        av_packet_unref(packet);
    }
    // A null packet starts draining, which releases the frames the decoder still holds back;
    // without it the last ones could be lost.
    avcodec_send_packet(context, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return frames;
}

BareMovie decodeWholeMovie(const std::string& path, int width, int height)
{
    BareMovie movie;
    forEachBareFrame(path, width, height, [&](double time, const uint8_t* pixels, int frameWidth, int frameHeight) {
        movie.width = frameWidth;
        movie.height = frameHeight;
        movie.frames.push_back(BareFrame { time, std::vector<uint8_t>(pixels, pixels + size_t(frameWidth) * frameHeight * 4) });
    });
    return movie;
}

bool samePicture(const CGImageRef& image, const BareFrame& frame, int width, int height)
{
    if (!image || int(image->width()) != width || int(image->height()) != height)
        return false;
    // Rows are compared one by one because the image's stride may exceed width * 4; padding bytes
    // do not count.
    for (int y = 0; y < height; ++y)
        if (std::memcmp(image->data() + y * image->bytesPerRow(), frame.pixels.data() + size_t(y) * width * 4, size_t(width) * 4) != 0)
            return false;
    return true;
}
