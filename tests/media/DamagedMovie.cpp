/*
 * Remuxes a movie packet by packet and fills chosen payload bytes of one stream with repeatable
 * noise on the way. Output streams are made in the input's order, so a packet's stream index holds
 * on both sides. Times are compared in the input's time base and only then rescaled for the muxer.
 * Every early return leaves the clean-up to the destructor of the object that holds both contexts.
 */
#include "DamagedMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>

namespace {

constexpr int kTrailingBytes = 64;

// The reading and writing sides of the copy, closed when it goes.
struct Copy {
    AVFormatContext* input { nullptr };
    AVFormatContext* output { nullptr };
    AVPacket* packet { av_packet_alloc() };

    ~Copy()
    {
        // The output's I/O context is closed while the format context that points to it still
        // exists, since freeing the format context does not close it.
        av_packet_free(&packet);
        if (output && output->pb)
            avio_closep(&output->pb);
        avformat_free_context(output);
        avformat_close_input(&input);
    }
};

// The same noise in every run, never a zero byte (which a decoder may take
// for padding).
struct Noise {
    uint32_t state { 12345 };
    uint8_t next()
    {
        // The state wraps modulo 2^32, and the low bit is forced on, so each byte is odd. From
        // 12345 the first state is 87628868, whose bits 16 to 23 give 57.
        state = state * 1664525u + 1013904223u;
        return static_cast<uint8_t>(state >> 16) | 1;
    }
};

}

std::string copyWithDamagedPackets(const std::string& source, const std::string& path, const PacketDamage& damage)
{
    Copy copy;
    if (!copy.packet)
        return "out of memory";
    if (avformat_open_input(&copy.input, source.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(copy.input, nullptr) < 0)
        return source + ": not a movie";
    if (avformat_alloc_output_context2(&copy.output, nullptr, nullptr, path.c_str()) < 0)
        return path + ": no muxer for its name";
    copy.output->flags |= AVFMT_FLAG_BITEXACT;
    int damaged = av_find_best_stream(copy.input, damage.sound ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (damaged < 0)
        return source + (damage.sound ? ": no sound" : ": no picture");
    for (unsigned i = 0; i < copy.input->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(copy.output, nullptr);
        if (!stream || avcodec_parameters_copy(stream->codecpar, copy.input->streams[i]->codecpar) < 0)
            return "out of memory";
        // The source container's tag may mean nothing in the target container; zero lets the muxer
        // choose its own.
        stream->codecpar->codec_tag = 0;
        stream->time_base = copy.input->streams[i]->time_base;
    }
    if (avio_open(&copy.output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return "cannot create " + path;
    if (avformat_write_header(copy.output, nullptr) < 0)
        return path + ": cannot write the header";
    Noise noise;
    int hit = 0;
    while (av_read_frame(copy.input, copy.packet) >= 0) {
        AVStream* from = copy.input->streams[copy.packet->stream_index];
        // A packet without a time stamp gets -1, which keeps it out of a stretch that begins at
        // zero or later.
        double seconds = copy.packet->pts != AV_NOPTS_VALUE ? copy.packet->pts * av_q2d(from->time_base) : -1;
        if (copy.packet->stream_index == damaged && seconds >= damage.from && seconds < damage.to) {
            int size = copy.packet->size;
            if (av_packet_make_writable(copy.packet) < 0 || (damage.kind == PacketDamage::Kind::TrailingNoise && av_grow_packet(copy.packet, kTrailingBytes) < 0))
                return "out of memory";
            // Growing has already raised the packet's size, so for trailing noise a 400-byte
            // payload keeps bytes 0 to 399 and gets noise in 400 to 463.
            for (int i = damage.kind == PacketDamage::Kind::TrailingNoise ? size : 0; i < copy.packet->size; ++i)
                copy.packet->data[i] = noise.next();
            ++hit;
        }
        // The muxer may have replaced the requested time base while writing the header, so the
        // stamps are converted to the one it settled on.
        av_packet_rescale_ts(copy.packet, from->time_base, copy.output->streams[copy.packet->stream_index]->time_base);
        if (av_interleaved_write_frame(copy.output, copy.packet) < 0)
            return path + ": cannot write a packet";
    }
    if (av_write_trailer(copy.output) < 0)
        return path + ": cannot finish the file";
    // A copy in which nothing was hit counts as a failure, so a test cannot pass on an undamaged
    // movie.
    return hit > 0 ? std::string() : source + ": no packet in the stretch to damage";
}
