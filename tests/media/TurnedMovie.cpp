/*
 * Makes movies with a display matrix and the reference pictures to judge them by, both through
 * FFmpeg's libraries. copyWithDisplayMatrix moves packets from a demuxer to a muxer without
 * decoding them, so the stored pictures stay as they were. turnedBareMovie decodes the frames and
 * sends them one at a time through a FilterChain, which is built when the first frame tells its
 * size. Copy and FilterChain own the library objects and free them in their destructors, which
 * lets the functions return early at a failure.
 */
#include "TurnedMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
}

#include <cstring>

namespace {

// The reading and writing sides of the copy, closed when it goes.
struct Copy {
    AVFormatContext* input { nullptr };
    AVFormatContext* output { nullptr };
    AVPacket* packet { av_packet_alloc() };

    // Copes with a copy that stopped at any step, as what was not opened is still null. The output
    // file is closed first, because freeing the output context does not close it and would lose
    // the pointer to it.
    ~Copy()
    {
        av_packet_free(&packet);
        if (output && output->pb)
            avio_closep(&output->pb);
        avformat_free_context(output);
        avformat_close_input(&input);
    }
};

// Has to run before the header is written, since that is when the muxer reads the side data. The
// stream owns the new block and frees it.
bool addDisplayMatrix(AVStream* stream, const int32_t matrix[9])
{
    constexpr size_t size = 9 * sizeof(int32_t);
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(60, 30, 100)
    // Newer libavcodec keeps this side data with the codec parameters, older ones with the stream
    // itself.
    AVPacketSideData* data = av_packet_side_data_new(&stream->codecpar->coded_side_data, &stream->codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX, size, 0);
    if (!data)
        return false;
    std::memcpy(data->data, matrix, size);
#else
    uint8_t* data = av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, size);
    if (!data)
        return false;
    std::memcpy(data, matrix, size);
#endif
    return true;
}

// BGRA pictures through a filter chain, one in, one out.
struct FilterChain {
    AVFilterGraph* graph { avfilter_graph_alloc() };
    // Source and sink belong to the graph and go with it, so they are not freed on their own.
    AVFilterContext* source { nullptr };
    AVFilterContext* sink { nullptr };
    AVFrame* frame { av_frame_alloc() };

    ~FilterChain()
    {
        av_frame_free(&frame);
        avfilter_graph_free(&graph);
    }

    // Called once per chain. The size becomes part of the source filter, so the frames sent later
    // must have it too.
    bool build(const std::string& filters, int width, int height)
    {
        std::string arguments = "video_size=" + std::to_string(width) + "x" + std::to_string(height) + ":pix_fmt=" + std::to_string(AV_PIX_FMT_BGRA)
            + ":time_base=1/1000:pixel_aspect=1/1";
        if (!graph || !frame || avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", arguments.c_str(), nullptr, graph) < 0
            || avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph) < 0)
            return false;
        AVFilterInOut* outputs = avfilter_inout_alloc();
        AVFilterInOut* inputs = avfilter_inout_alloc();
        bool built = outputs && inputs;
        if (built) {
            // The names look crossed because they are seen from the parsed chain: the source's
            // output feeds the chain's open input "in", and the chain's open end "out" feeds the
            // sink.
            outputs->name = av_strdup("in");
            outputs->filter_ctx = source;
            inputs->name = av_strdup("out");
            inputs->filter_ctx = sink;
            // Parsing links the filters, and configuring settles sizes and formats. Frames can
            // pass only after both.
            built = avfilter_graph_parse_ptr(graph, filters.c_str(), &inputs, &outputs, nullptr) >= 0 && avfilter_graph_config(graph, nullptr) >= 0;
        }
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        return built;
    }

    // The filtered picture of `pixels` (rows of width * 4 bytes).
    bool turn(const uint8_t* pixels, int width, int height, BareFrame& into, int& turnedWidth, int& turnedHeight)
    {
        frame->format = AV_PIX_FMT_BGRA;
        frame->width = width;
        frame->height = height;
        if (av_frame_get_buffer(frame, 0) < 0)
            return false;
        // Copied by rows, as the frame's lines may be padded beyond width * 4 bytes. The way back
        // drops the padding again.
        for (int y = 0; y < height; ++y)
            std::memcpy(frame->data[0] + y * frame->linesize[0], pixels + size_t(y) * width * 4, size_t(width) * 4);
        // Adding the frame hands its buffer to the graph and leaves the frame blank, so the same
        // one can receive the result.
        bool turned = av_buffersrc_add_frame(source, frame) >= 0 && av_buffersink_get_frame(sink, frame) >= 0;
        if (turned) {
            // Taken from the result, since a quarter turn swaps them: 160 x 210 comes out as 210 x
            // 160.
            turnedWidth = frame->width;
            turnedHeight = frame->height;
            into.pixels.resize(size_t(frame->width) * frame->height * 4);
            for (int y = 0; y < frame->height; ++y)
                std::memcpy(into.pixels.data() + size_t(y) * frame->width * 4, frame->data[0] + y * frame->linesize[0], size_t(frame->width) * 4);
        }
        // Lets go of the picture after success and failure alike, so the next call starts with an
        // empty frame.
        av_frame_unref(frame);
        return turned;
    }
};

}

std::string copyWithDisplayMatrix(const std::string& source, const std::string& path, const int32_t matrix[9])
{
    Copy copy;
    if (!copy.packet)
        return "out of memory";
    if (avformat_open_input(&copy.input, source.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(copy.input, nullptr) < 0)
        return source + ": not a movie";
    if (avformat_alloc_output_context2(&copy.output, nullptr, nullptr, path.c_str()) < 0)
        return path + ": no muxer for its name";
    copy.output->flags |= AVFMT_FLAG_BITEXACT;
    int picture = av_find_best_stream(copy.input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (picture < 0)
        return source + ": no picture";
    // The streams are made in the input's order, so a packet's stream index is valid on both
    // sides.
    for (unsigned i = 0; i < copy.input->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(copy.output, nullptr);
        if (!stream || avcodec_parameters_copy(stream->codecpar, copy.input->streams[i]->codecpar) < 0)
            return "out of memory";
        // The tag belongs to the source's container. Zero lets the muxer choose one that suits its
        // own.
        stream->codecpar->codec_tag = 0;
        stream->time_base = copy.input->streams[i]->time_base;
        if (int(i) == picture && !addDisplayMatrix(stream, matrix))
            return "out of memory";
    }
    if (avio_open(&copy.output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return "cannot create " + path;
    if (avformat_write_header(copy.output, nullptr) < 0)
        return path + ": cannot write the header";
    while (av_read_frame(copy.input, copy.packet) >= 0) {
        // The muxer may have changed the time base when it wrote the header, so times are
        // converted. A packet at 600 in units of 1/600 becomes 15360 in units of 1/15360.
        av_packet_rescale_ts(copy.packet, copy.input->streams[copy.packet->stream_index]->time_base, copy.output->streams[copy.packet->stream_index]->time_base);
        // Takes over the packet's data and leaves it blank for the next read.
        if (av_interleaved_write_frame(copy.output, copy.packet) < 0)
            return path + ": cannot write a packet";
    }
    if (av_write_trailer(copy.output) < 0)
        return path + ": cannot finish the file";
    return {};
}

BareMovie turnedBareMovie(const std::string& path, const std::string& filters, int width, int height)
{
    BareMovie movie;
    FilterChain chain;
    // The callback cannot stop the walk over the frames, so after a failure it passes over the
    // remaining ones.
    bool failed = false;
    forEachBareFrame(path, width, height, [&](double time, const uint8_t* pixels, int frameWidth, int frameHeight) {
        // An empty list marks the first frame, the only time the chain is built.
        if (failed || (movie.frames.empty() && !chain.build(filters, frameWidth, frameHeight))) {
            failed = true;
            return;
        }
        BareFrame turned { time, {} };
        failed = !chain.turn(pixels, frameWidth, frameHeight, turned, movie.width, movie.height);
        // A frame whose turn failed is added too, but the whole movie is then dropped below.
        movie.frames.push_back(std::move(turned));
    });
    if (failed)
        return {};
    return movie;
}
