#include "platform/media/MediaFile.h"

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSURL.h"

#include <cairo.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kMediaErrorDomain = "AVFoundationErrorDomain";

std::string ffmpegMessage(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void fail(NSError* error, std::string reason)
{
    if (error)
        *error = NSError { kMediaErrorDomain, -11800, "The operation could not be completed", std::move(reason) };
}

// A picture buffer the scaler fills whole: cairo's own would be zeroed
// first, a pass over the whole picture as costly as the scaling.
cairo_surface_t* newPicture(int width, int height)
{
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    void* pixels = stride > 0 && height > 0 ? std::malloc(size_t(stride) * size_t(height)) : nullptr;
    if (!pixels)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height); // an error surface for bad sizes
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, stride);
    static cairo_user_data_key_t ownedPixels;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_surface_set_user_data(surface, &ownedPixels, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        std::free(pixels);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, -1);
    }
    return surface;
}

}

struct MediaFile::Impl {
    AVFormatContext* format { nullptr };
    AVCodecContext* video { nullptr };
    AVPacket* packet { nullptr };
    AVFrame* frame { nullptr };
    AVFrame* heldFrame { nullptr }; // decoded past a seek's target, not yet converted
    SwsContext* scaler { nullptr };
    double timeBase { 0 };
    double startTime { 0 };
    bool drained { false };
    // Picture buffers, each handed out again once no picture holds it: a
    // fresh buffer per frame costs the kernel more than decoding the frame.
    std::vector<cairo_surface_t*> pictures;

    cairo_surface_t* freePicture(int width, int height)
    {
        constexpr size_t kKept = 8;
        for (cairo_surface_t* picture : pictures)
            if (cairo_surface_get_reference_count(picture) == 1 && cairo_image_surface_get_width(picture) == width
                && cairo_image_surface_get_height(picture) == height)
                return cairo_surface_reference(picture);
        cairo_surface_t* picture = newPicture(width, height);
        if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS)
            return picture;
        if (pictures.size() >= kKept) {
            // Let go of one no picture holds (a size no longer asked for).
            auto unused = std::find_if(pictures.begin(), pictures.end(), [](cairo_surface_t* kept) { return cairo_surface_get_reference_count(kept) == 1; });
            if (unused == pictures.end())
                return picture;
            cairo_surface_destroy(*unused);
            pictures.erase(unused);
        }
        pictures.push_back(cairo_surface_reference(picture));
        return picture;
    }

    ~Impl()
    {
        for (cairo_surface_t* picture : pictures)
            cairo_surface_destroy(picture);
        sws_freeContext(scaler);
        av_frame_free(&heldFrame);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avformat_close_input(&format);
    }
};

MediaFile::MediaFile()
    : impl_(std::make_unique<Impl>())
{
}

MediaFile::~MediaFile() = default;

std::unique_ptr<MediaFile> MediaFile::open(const NSURL& url, NSError* error)
{
    std::string address;
    const char* allowed = nullptr;
    if (url.isFileURL()) {
        if (url.path().empty()) {
            fail(error, "no file");
            return nullptr;
        }
        // "file:" keeps a name with a colon from naming a protocol.
        address = "file:" + url.path();
        allowed = "file";
    } else if (url.isHTTP()) {
        address = url.absoluteString();
        allowed = "http,https,tcp,tls";
    } else {
        fail(error, "The address " + url.absoluteString() + " is not a file or web address.");
        return nullptr;
    }

    // Failures reach the caller as errors; FFmpeg's own log would only repeat them.
    static const bool quiet = (av_log_set_level(AV_LOG_FATAL), true);
    (void)quiet;
    std::unique_ptr<MediaFile> file(new MediaFile());
    Impl& impl = *file->impl_;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", allowed, 0);
    int result = avformat_open_input(&impl.format, address.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {
        fail(error, ffmpegMessage(result));
        return nullptr;
    }
    // Nested opens (playlists, references inside the file) keep the same list.
    av_opt_set(impl.format, "protocol_whitelist", allowed, AV_OPT_SEARCH_CHILDREN);
    if ((result = avformat_find_stream_info(impl.format, nullptr)) < 0) {
        fail(error, ffmpegMessage(result));
        return nullptr;
    }

    file->videoStream_ = av_find_best_stream(impl.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    file->audioStream_ = av_find_best_stream(impl.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (file->videoStream_ < 0)
        file->videoStream_ = -1;
    if (file->audioStream_ < 0)
        file->audioStream_ = -1;
    if (impl.format->duration != AV_NOPTS_VALUE && impl.format->duration > 0)
        file->duration_ = impl.format->duration / static_cast<double>(AV_TIME_BASE);
    if (AVDictionaryEntry* tag = av_dict_get(impl.format->metadata, "title", nullptr, 0))
        file->title_ = tag->value;

    if (file->videoStream_ >= 0) {
        AVStream* stream = impl.format->streams[file->videoStream_];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        impl.video = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!impl.video || avcodec_parameters_to_context(impl.video, stream->codecpar) < 0 || avcodec_open2(impl.video, codec, nullptr) < 0) {
            fail(error, "The video of this file cannot be decoded.");
            return nullptr;
        }
        file->width_ = impl.video->width;
        file->height_ = impl.video->height;
        if (file->width_ <= 0 || file->height_ <= 0) {
            fail(error, "The video has no size.");
            return nullptr;
        }
        impl.timeBase = av_q2d(stream->time_base);
        if (stream->start_time != AV_NOPTS_VALUE)
            impl.startTime = stream->start_time * impl.timeBase;
        // The stream's base rate: the average is spoiled by a container that
        // leaves the last frame's length out.
        AVRational rate = stream->r_frame_rate.num > 0 ? stream->r_frame_rate : stream->avg_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            file->frameRate_ = av_q2d(rate);
        // The movie lasts until its last frame has shown for its length.
        if (stream->nb_frames > 0)
            file->duration_ = std::max(file->duration_, stream->nb_frames / file->frameRate_);
    }
    impl.packet = av_packet_alloc();
    impl.frame = av_frame_alloc();
    impl.heldFrame = av_frame_alloc();
    if (!impl.packet || !impl.frame || !impl.heldFrame) {
        fail(error, "Out of memory.");
        return nullptr;
    }
    return file;
}

bool MediaFile::receiveFrame(AVFrame* into)
{
    Impl& impl = *impl_;
    if (videoStream_ < 0 || decodeFailed_)
        return false;
    while (true) {
        int result = avcodec_receive_frame(impl.video, into);
        if (result == 0)
            return true;
        if (result == AVERROR_EOF)
            return false;
        if (result != AVERROR(EAGAIN)) {
            decodeFailed_ = true;
            return false;
        }
        if (impl.drained)
            return false;
        // Feed the decoder the next packet of our stream.
        while (true) {
            result = av_read_frame(impl.format, impl.packet);
            if (result < 0) {
                impl.drained = true;
                avcodec_send_packet(impl.video, nullptr);
                break;
            }
            bool ours = impl.packet->stream_index == videoStream_;
            if (ours && avcodec_send_packet(impl.video, impl.packet) < 0) {
                av_packet_unref(impl.packet);
                decodeFailed_ = true;
                return false;
            }
            av_packet_unref(impl.packet);
            if (ours)
                break;
        }
    }
}

double MediaFile::frameTime(const AVFrame* frame) const
{
    int64_t stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    return stamp != AV_NOPTS_VALUE ? std::max(0.0, stamp * impl_->timeBase - impl_->startTime) : 0;
}

std::optional<MediaFile::VideoFrame> MediaFile::convertFrame(AVFrame* frame)
{
    Impl& impl = *impl_;
    double time = frameTime(frame);
    int width = pictureWidth(), height = pictureHeight();
    impl.scaler = sws_getCachedContext(impl.scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width, height, AV_PIX_FMT_BGRA,
        SWS_BILINEAR, nullptr, nullptr, nullptr);
    cairo_surface_t* surface = impl.freePicture(width, height);
    if (!impl.scaler || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        av_frame_unref(frame);
        decodeFailed_ = true;
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    // BGRA bytes are cairo's native-endian ARGB32 on the little-endian machines we build for.
    uint8_t* target[] = { cairo_image_surface_get_data(surface) };
    int targetStride[] = { cairo_image_surface_get_stride(surface) };
    sws_scale(impl.scaler, frame->data, frame->linesize, 0, frame->height, target, targetStride);
    cairo_surface_mark_dirty(surface);
    av_frame_unref(frame);
    ++picturesMade_;
    VideoFrame result { time, CGImage::createWithSurface(surface, false) };
    cairo_surface_destroy(surface);
    return result;
}

std::optional<MediaFile::VideoFrame> MediaFile::decodeOne()
{
    if (!receiveFrame(impl_->frame))
        return std::nullopt;
    return convertFrame(impl_->frame);
}

void MediaFile::setPictureSize(int width, int height)
{
    // Pictures far beyond any screen would only cost memory.
    constexpr int kLargest = 8192;
    bool usable = width > 0 && height > 0 && width <= kLargest && height <= kLargest;
    pictureWidth_ = usable ? width : 0;
    pictureHeight_ = usable ? height : 0;
}

bool MediaFile::seek(double seconds)
{
    Impl& impl = *impl_;
    if (videoStream_ < 0)
        return false;
    pending_.reset();
    av_frame_unref(impl.heldFrame);
    holding_ = false;
    decodeFailed_ = false;
    impl.drained = false;
    seconds = std::max(0.0, seconds);
    int64_t target = static_cast<int64_t>(std::floor((seconds + impl.startTime) / impl.timeBase));
    if (av_seek_frame(impl.format, videoStream_, target, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(impl.format, videoStream_, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE);
    avcodec_flush_buffers(impl.video);
    // Decode forward to the frame that shows at `seconds`; the frame after it
    // was decoded to know, and is held for the next call. Only the frame
    // shown becomes a picture: the ones passed on the way cost no conversion,
    // and the one held is converted when it is asked for (a slider dragged
    // seeks again first).
    AVFrame* showing = impl.frame;
    if (!receiveFrame(showing))
        return false;
    // Half a microsecond of slack for times that came through decimal steps.
    constexpr double slack = 5e-7;
    while (receiveFrame(impl.heldFrame)) {
        if (frameTime(impl.heldFrame) > seconds + slack) {
            holding_ = true;
            break;
        }
        av_frame_unref(showing);
        av_frame_move_ref(showing, impl.heldFrame);
    }
    pending_ = convertFrame(showing);
    return pending_.has_value();
}

std::optional<MediaFile::VideoFrame> MediaFile::nextVideoFrame()
{
    if (pending_) {
        std::optional<VideoFrame> frame = std::move(pending_);
        pending_.reset();
        return frame;
    }
    if (holding_) {
        holding_ = false;
        return convertFrame(impl_->heldFrame);
    }
    return decodeOne();
}

bool MediaFile::decodeAudio(int sampleRate, std::vector<int16_t>& samples, size_t frameLimit, const std::atomic<bool>* stop)
{
    Impl& impl = *impl_;
    if (audioStream_ < 0)
        return false;
    AVStream* stream = impl.format->streams[audioStream_];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return false;
    AVCodecContext* audio = avcodec_alloc_context3(codec);
    SwrContext* resampler = nullptr;
    bool ok = audio && avcodec_parameters_to_context(audio, stream->codecpar) >= 0 && avcodec_open2(audio, codec, nullptr) >= 0;
    if (ok) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout input;
        if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || audio->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&input, std::max(1, audio->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&input, &audio->ch_layout);
        ok = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, sampleRate, &input, audio->sample_fmt, audio->sample_rate, 0, nullptr) >= 0
            && swr_init(resampler) >= 0;
        av_channel_layout_uninit(&input);
    }
    auto convert = [&](const AVFrame* frame) {
        int room = swr_get_out_samples(resampler, frame ? frame->nb_samples : 0);
        if (room <= 0)
            return;
        size_t start = samples.size();
        samples.resize(start + static_cast<size_t>(room) * 2);
        uint8_t* out[] = { reinterpret_cast<uint8_t*>(samples.data() + start) };
        int made = swr_convert(resampler, out, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, frame ? frame->nb_samples : 0);
        samples.resize(start + static_cast<size_t>(std::max(0, made)) * 2);
    };
    AVFrame* frame = av_frame_alloc();
    bool sawAudio = false;
    bool full = false;
    while (ok && !full) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            ok = false;
            break;
        }
        int result = av_read_frame(impl.format, impl.packet);
        bool end = result < 0;
        if (!end && impl.packet->stream_index != audioStream_) {
            av_packet_unref(impl.packet);
            continue;
        }
        result = avcodec_send_packet(audio, end ? nullptr : impl.packet);
        av_packet_unref(impl.packet);
        if (result < 0 && !end)
            continue; // a damaged packet: skip it, as players do
        while (!full && avcodec_receive_frame(audio, frame) == 0) {
            sawAudio = true;
            convert(frame);
            av_frame_unref(frame);
            full = samples.size() / 2 >= frameLimit;
        }
        if (end)
            break;
    }
    if (ok && !full)
        convert(nullptr);
    if (samples.size() / 2 > frameLimit)
        samples.resize(frameLimit * 2);
    av_frame_free(&frame);
    swr_free(&resampler);
    avcodec_free_context(&audio);
    return ok && sawAudio;
}

std::string confinedMediaPath(const std::string& folder, const std::string& name)
{
    if (name.empty() || name.front() == '/')
        return {};
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return {};
        start = end + 1;
    }
    return folder + "/" + name;
}
