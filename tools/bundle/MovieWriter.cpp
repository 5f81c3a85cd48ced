/*
 * Runs FFmpeg's encoders and muxer as one pipeline: frames go into an encoder context, packets
 * come out, and the muxer interleaves them into the file. The calls must come in the order create,
 * addStream, begin, write, finish, since each relies on what the earlier ones set up. All streams
 * share the single packet `packet_`, which is refilled for each piece of output.
 */
#include "MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

struct MovieWriter::Stream {
    const AVCodec* codec { nullptr };
    AVCodecContext* context { nullptr };
    AVStream* stream { nullptr };
    bool ended { false };

    ~Stream() { avcodec_free_context(&context); }
};

MovieWriter::MovieWriter()
    : packet_(av_packet_alloc())
{
}

MovieWriter::~MovieWriter()
{
    // The encoder contexts go before the container, which owns the AVStream objects that the
    // entries only point to.
    streams_.clear();
    av_packet_free(&packet_);
    if (format_ && format_->pb)
        avio_closep(&format_->pb);
    avformat_free_context(format_);
}

std::string MovieWriter::create(const std::string& path, const char* container)
{
    path_ = path;
    if (avformat_alloc_output_context2(&format_, nullptr, container, path.c_str()) < 0)
        return path + ": no " + container + " muxer";
    format_->flags |= AVFMT_FLAG_BITEXACT;
    return {};
}

AVCodecContext* MovieWriter::addStream(const char* encoder)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
    AVStream* stream = codec && format_ ? avformat_new_stream(format_, nullptr) : nullptr;
    if (!stream)
        return nullptr;
    auto added = std::make_unique<Stream>();
    added->codec = codec;
    added->stream = stream;
    added->context = avcodec_alloc_context3(codec);
    if (!added->context)
        return nullptr;
    added->context->thread_count = 1;
    added->context->flags |= AV_CODEC_FLAG_BITEXACT;
    streams_.push_back(std::move(added));
    return streams_.back()->context;
}

std::string MovieWriter::begin()
{
    if (!format_ || !packet_)
        return path_ + ": out of memory";
    for (auto& stream : streams_) {
        // Such containers keep the codec's setup data in the file header, so the flag must be set
        // before the encoder opens.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            stream->context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(stream->context, stream->codec, nullptr) < 0 || avcodec_parameters_from_context(stream->stream->codecpar, stream->context) < 0)
            return path_ + ": cannot open the " + stream->codec->name + " encoder";
        // This is only a wish: avformat_write_header may pick another time base, which is why
        // write() rescales.
        stream->stream->time_base = stream->context->time_base;
    }
    if (avio_open(&format_->pb, path_.c_str(), AVIO_FLAG_WRITE) < 0)
        return "cannot create " + path_;
    if (avformat_write_header(format_, nullptr) < 0)
        return path_ + ": cannot write the header";
    return {};
}

bool MovieWriter::write(AVCodecContext* context, AVFrame* frame)
{
    for (auto& stream : streams_) {
        if (stream->context != context)
            continue;
        // A stream that has had its null frame takes no more frames.
        if (stream->ended || avcodec_send_frame(context, frame) < 0)
            return false;
        stream->ended = !frame;
        while (true) {
            int result = avcodec_receive_packet(context, packet_);
            // EAGAIN means the encoder wants more input, EOF that it is drained. One frame may
            // therefore yield no packet or several.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return false;
            // With an encoder time base of 1/25 and a stream time base of 1/12800, pts 1 becomes
            // 512.
            av_packet_rescale_ts(packet_, context->time_base, stream->stream->time_base);
            packet_->stream_index = stream->stream->index;
            // The muxer takes over the packet's data and leaves it blank, ready for the next
            // round.
            if (av_interleaved_write_frame(format_, packet_) < 0)
                return false;
        }
    }
    return false;
}

std::string MovieWriter::finish()
{
    // Encoders may hold frames back, so the null frame must flush them before the trailer is
    // written.
    for (auto& stream : streams_)
        if (!stream->ended && !write(stream->context, nullptr))
            return path_ + ": encoding failed";
    if (av_write_trailer(format_) < 0)
        return path_ + ": cannot finish the file";
    return {};
}
