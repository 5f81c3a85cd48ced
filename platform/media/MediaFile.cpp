#include "platform/media/MediaFile.h"

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/PictureTurn.h"

#include <cairo.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace {

constexpr const char* kMediaErrorDomain = "AVFoundationErrorDomain";

std::atomic<double> g_networkTimeout { 10 };

// FFmpeg's own threads decode a movie too large for one to keep pace with:
// one frame thread for each 1080p at 60 pictures a second's worth of pixels,
// four at most. At that rate one thread keeps pace, and threads there cost a
// third more CPU (frames handed between them); 2160p at 30 takes two, at 60
// four. No more are taken: a seek's first picture comes out only once every
// thread has been handed a frame, and those share the cores with it (with
// nine threads the first picture took twice as long as with one on a busy
// machine; with two, less long).
int threadsToDecode(const AVCodecParameters& video, double frameRate)
{
    constexpr double kOneThreadsPixelsPerSecond = 1920.0 * 1080 * 60;
    constexpr int kMostThreads = 4;
    double threads = std::ceil(double(video.width) * video.height * frameRate / kOneThreadsPixelsPerSecond - 0.01);
    return std::clamp(static_cast<int>(std::min<double>(threads, kMostThreads)), 1, std::max(1, av_cpu_count()));
}

// The matrix a stream's pictures are shown through, null when it has none.
const int32_t* displayMatrix(const AVStream& stream)
{
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(60, 30, 100)
    const AVPacketSideData* data = av_packet_side_data_get(stream.codecpar->coded_side_data, stream.codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
    return data && data->size >= 9 * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(data->data) : nullptr;
#else
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    return data && size >= 9 * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(data) : nullptr;
#endif
}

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
    const std::atomic<bool>* cancel { nullptr };
    AVFormatContext* format { nullptr };
    AVCodecContext* video { nullptr };
    AVPacket* packet { nullptr };
    AVFrame* frame { nullptr };
    AVFrame* heldFrame { nullptr }; // decoded past a seek's target, not yet converted
    SwsContext* scaler { nullptr };
    // The stream's pictures as they are shown, and the scaler's picture
    // before it is turned so.
    PictureTurn turn;
    cairo_surface_t* unturned { nullptr };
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

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }

    // FFmpeg asks this while it waits on the network (and before each read).
    static int interrupted(void* impl) { return static_cast<Impl*>(impl)->cancelled() ? 1 : 0; }

    // A packet read that ended the stream: the end itself, or a failure
    // (a network read that timed out or was cancelled, an I/O error).
    bool readFailed(int result) const
    {
        return result != AVERROR_EOF || (format->pb && format->pb->error < 0) || cancelled();
    }

    // The scaler's picture for a stream shown turned, reused while its size stays.
    cairo_surface_t* unturnedPicture(int width, int height)
    {
        if (unturned && (cairo_image_surface_get_width(unturned) != width || cairo_image_surface_get_height(unturned) != height)) {
            cairo_surface_destroy(unturned);
            unturned = nullptr;
        }
        if (!unturned)
            unturned = newPicture(width, height);
        return unturned;
    }

    ~Impl()
    {
        for (cairo_surface_t* picture : pictures)
            cairo_surface_destroy(picture);
        if (unturned)
            cairo_surface_destroy(unturned);
        sws_freeContext(scaler);
        av_frame_free(&heldFrame);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avformat_close_input(&format);
    }
};

// The audio track's decoder and what it converted ahead of the reader.
struct MediaFile::Audio {
    AVCodecContext* codec { nullptr };
    SwrContext* resampler { nullptr };
    AVFrame* frame { nullptr };
    int sampleRate { 0 };
    // What the resampler takes: a frame unlike it (a stream whose channels
    // change, a damaged packet's frame) must not reach it, which would read
    // planes the frame does not have.
    int inputChannels { 0 };
    int inputFormat { -1 };
    int inputRate { 0 };
    double timeBase { 0 };
    // Seconds of the first frame a decode from the start gives: frame 0;
    // and the stamp of the track's first packet (before frame 0 when the
    // encoder's priming samples are to be skipped).
    std::optional<double> origin;
    std::optional<int64_t> firstPacket;
    // Converted frames [carryStart, carryStart + carry.size() / 2); the
    // first carryUsed of them were handed out.
    std::vector<int16_t> carry;
    int64_t carryStart { 0 }; // below 0 after a jump: what precedes frame 0
    size_t carryUsed { 0 };
    // After a jump the next frame decoded is placed by its time.
    bool placeNext { false };
    bool draining { false };
    bool ended { false };
    bool failed { false };

    int64_t position() const { return carryStart + static_cast<int64_t>(carryUsed); }
    size_t carried() const { return carry.size() / 2 - carryUsed; }
    void dropCarry()
    {
        carryStart = position();
        carry.clear();
        carryUsed = 0;
    }

    // Sets the resampler up for input of `layout`, `format` and `rate`,
    // converted to stereo at sampleRate; false when it cannot be.
    bool takeInput(const AVChannelLayout& layout, int format, int rate)
    {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout input {}; // copying into a layout first frees what it holds
        if (layout.order == AV_CHANNEL_ORDER_UNSPEC || layout.nb_channels <= 0)
            av_channel_layout_default(&input, std::max(1, layout.nb_channels));
        else
            av_channel_layout_copy(&input, &layout);
        swr_free(&resampler);
        bool ok = rate > 0
            && swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, sampleRate, &input, static_cast<AVSampleFormat>(format), rate, 0, nullptr) >= 0
            && swr_init(resampler) >= 0;
        inputChannels = input.nb_channels;
        inputFormat = format;
        inputRate = rate;
        av_channel_layout_uninit(&input);
        if (!ok)
            swr_free(&resampler);
        return ok;
    }

    ~Audio()
    {
        av_frame_free(&frame);
        swr_free(&resampler);
        avcodec_free_context(&codec);
    }
};

MediaFile::MediaFile()
    : impl_(std::make_unique<Impl>())
{
}

MediaFile::~MediaFile()
{
    audio_.reset(); // before the format context it reads
}

double MediaFile::networkTimeout()
{
    return g_networkTimeout.load();
}

void MediaFile::setNetworkTimeout(double seconds)
{
    g_networkTimeout.store(seconds);
}

std::unique_ptr<MediaFile> MediaFile::open(const NSURL& url, NSError* error, const std::atomic<bool>* cancel)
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
    impl.cancel = cancel;
    impl.format = avformat_alloc_context();
    if (!impl.format) {
        fail(error, "Out of memory.");
        return nullptr;
    }
    impl.format->interrupt_callback = AVIOInterruptCB { &Impl::interrupted, &impl };
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", allowed, 0);
    if (url.isHTTP())
        av_dict_set_int(&options, "rw_timeout", static_cast<int64_t>(std::max(0.001, networkTimeout()) * 1e6), 0);
    // On failure FFmpeg frees the context it was given.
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
        // The stream's base rate: the average is spoiled by a container that
        // leaves the last frame's length out.
        AVRational rate = stream->r_frame_rate.num > 0 ? stream->r_frame_rate : stream->avg_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            file->frameRate_ = av_q2d(rate);
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        impl.video = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (impl.video) {
            impl.video->thread_count = threadsToDecode(*stream->codecpar, file->frameRate_);
            // Frames on threads of their own where the codec can, else slices.
            impl.video->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        }
        if (!impl.video || avcodec_parameters_to_context(impl.video, stream->codecpar) < 0 || avcodec_open2(impl.video, codec, nullptr) < 0) {
            fail(error, "The video of this file cannot be decoded.");
            return nullptr;
        }
        if (impl.video->width <= 0 || impl.video->height <= 0) {
            fail(error, "The video has no size.");
            return nullptr;
        }
        // Everything after this sees the video as it is shown.
        impl.turn = PictureTurn::ofDisplayMatrix(displayMatrix(*stream));
        std::tie(file->width_, file->height_) = impl.turn.shownSize(impl.video->width, impl.video->height);
        impl.timeBase = av_q2d(stream->time_base);
        if (stream->start_time != AV_NOPTS_VALUE)
            impl.startTime = stream->start_time * impl.timeBase;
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

int MediaFile::decodingThreads() const
{
    const AVCodecContext* video = impl_->video;
    return video && video->active_thread_type ? video->thread_count : 1;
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
        if (result == AVERROR_EOF || impl.drained)
            return false;
        // EAGAIN, or a frame the decoder could not make of a damaged packet
        // (passed over): feed it the next packet of our stream.
        while (true) {
            if (impl.cancelled()) {
                decodeFailed_ = true;
                return false;
            }
            result = av_read_frame(impl.format, impl.packet);
            if (result < 0) {
                if (impl.readFailed(result)) {
                    decodeFailed_ = true;
                    return false;
                }
                impl.drained = true;
                avcodec_send_packet(impl.video, nullptr);
                break;
            }
            bool ours = impl.packet->stream_index == videoStream_;
            // A damaged packet the decoder refuses is skipped, as players
            // do: only a file that cannot be read on stops the movie.
            if (ours)
                avcodec_send_packet(impl.video, impl.packet);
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
    // A turned stream is scaled as it is stored, then turned whole pixel for
    // whole pixel: at the size shown, a cheaper pass than turning the frame.
    auto [scaledWidth, scaledHeight] = impl.turn.storedSize(width, height);
    impl.scaler = sws_getCachedContext(impl.scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), scaledWidth, scaledHeight,
        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    cairo_surface_t* surface = impl.freePicture(width, height);
    cairo_surface_t* scaled = impl.turn.turns() ? impl.unturnedPicture(scaledWidth, scaledHeight) : surface;
    if (!impl.scaler || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_surface_status(scaled) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        av_frame_unref(frame);
        decodeFailed_ = true;
        return std::nullopt;
    }
    cairo_surface_flush(scaled);
    // BGRA bytes are cairo's native-endian ARGB32 on the little-endian machines we build for.
    uint8_t* target[] = { cairo_image_surface_get_data(scaled) };
    int targetStride[] = { cairo_image_surface_get_stride(scaled) };
    sws_scale(impl.scaler, frame->data, frame->linesize, 0, frame->height, target, targetStride);
    cairo_surface_mark_dirty(scaled);
    if (scaled != surface)
        impl.turn.paint(scaled, surface);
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

bool MediaFile::startAudio(int sampleRate)
{
    if (audio_)
        return audio_->sampleRate == sampleRate && !audio_->failed;
    if (audioStream_ < 0)
        return false;
    AVStream* stream = impl_->format->streams[audioStream_];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return false;
    auto audio = std::make_unique<Audio>();
    audio->sampleRate = sampleRate;
    audio->timeBase = av_q2d(stream->time_base);
    audio->codec = avcodec_alloc_context3(codec);
    audio->frame = av_frame_alloc();
    if (!audio->codec || !audio->frame || avcodec_parameters_to_context(audio->codec, stream->codecpar) < 0
        || avcodec_open2(audio->codec, codec, nullptr) < 0)
        return false;
    if (!audio->takeInput(audio->codec->ch_layout, audio->codec->sample_fmt, audio->codec->sample_rate))
        return false;
    audio_ = std::move(audio);
    return true;
}

bool MediaFile::decodeAudioFrame()
{
    Impl& impl = *impl_;
    Audio& audio = *audio_;
    auto convert = [&](const AVFrame* frame) {
        // A frame unlike the ones before it sets the resampler up anew (what
        // it held back is lost); one it cannot take is passed over.
        if (frame && (frame->ch_layout.nb_channels != audio.inputChannels || frame->format != audio.inputFormat || frame->sample_rate != audio.inputRate)
            && (frame->ch_layout.nb_channels <= 0 || !audio.takeInput(frame->ch_layout, frame->format, frame->sample_rate)))
            return;
        if (!audio.resampler)
            return;
        int room = swr_get_out_samples(audio.resampler, frame ? frame->nb_samples : 0);
        if (room <= 0)
            return;
        size_t start = audio.carry.size();
        audio.carry.resize(start + static_cast<size_t>(room) * 2);
        uint8_t* out[] = { reinterpret_cast<uint8_t*>(audio.carry.data() + start) };
        int made = swr_convert(audio.resampler, out, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, frame ? frame->nb_samples : 0);
        audio.carry.resize(start + static_cast<size_t>(std::max(0, made)) * 2);
    };
    auto failed = [&] {
        audio.failed = audio.ended = true;
        return false;
    };
    while (!audio.ended) {
        if (impl.cancelled())
            return failed();
        int result = avcodec_receive_frame(audio.codec, audio.frame);
        if (result == 0) {
            int64_t stamp = audio.frame->best_effort_timestamp != AV_NOPTS_VALUE ? audio.frame->best_effort_timestamp : audio.frame->pts;
            double seconds = stamp != AV_NOPTS_VALUE ? stamp * audio.timeBase : 0;
            if (!audio.origin)
                audio.origin = seconds;
            if (audio.placeNext) {
                audio.placeNext = false;
                audio.carryStart = std::llround((seconds - *audio.origin) * audio.sampleRate);
            }
            convert(audio.frame);
            av_frame_unref(audio.frame);
            return true;
        }
        if (result == AVERROR_EOF || audio.draining) {
            // The end: what the resampler still holds.
            convert(nullptr);
            audio.ended = true;
            return audio.carried() > 0;
        }
        // EAGAIN, or a frame the decoder could not make of a damaged packet
        // (passed over): feed it the next packet.
        result = av_read_frame(impl.format, impl.packet);
        if (result < 0) {
            if (impl.readFailed(result))
                return failed();
            audio.draining = true;
            avcodec_send_packet(audio.codec, nullptr);
            continue;
        }
        if (impl.packet->stream_index == audioStream_) {
            if (!audio.firstPacket && impl.packet->pts != AV_NOPTS_VALUE)
                audio.firstPacket = impl.packet->pts;
            avcodec_send_packet(audio.codec, impl.packet); // a damaged packet is skipped, as players do
        }
        av_packet_unref(impl.packet);
    }
    return false;
}

size_t MediaFile::readAudio(std::vector<int16_t>& samples, size_t frames)
{
    if (!audio_)
        return 0;
    Audio& audio = *audio_;
    size_t given = 0;
    while (given < frames) {
        if (audio.carried() == 0) {
            audio.dropCarry();
            if (!decodeAudioFrame())
                break;
            continue;
        }
        size_t take = std::min(frames - given, audio.carried());
        const int16_t* from = audio.carry.data() + audio.carryUsed * 2;
        samples.insert(samples.end(), from, from + take * 2);
        audio.carryUsed += take;
        given += take;
    }
    return given;
}

bool MediaFile::seekAudio(size_t frame)
{
    if (!audio_)
        return false;
    if (static_cast<int64_t>(frame) == audio_->position() && !audio_->failed)
        return true;
    // Frame 0 is where a decode from the start begins: learn that first.
    if (!audio_->origin && audio_->position() == 0 && !decodeAudioFrame() && audio_->failed)
        return false;
    double origin = audio_->origin.value_or(0);
    std::optional<int64_t> firstPacket = audio_->firstPacket;
    int sampleRate = audio_->sampleRate;
    // A quarter second before the target: the first frames a decoder gives
    // after a jump are incomplete (overlapping transforms, the resampler's
    // filter); they are decoded and dropped.
    constexpr double kPreroll = 0.25;
    double seconds = origin + static_cast<double>(frame) / sampleRate - kPreroll;
    AVStream* stream = impl_->format->streams[audioStream_];
    double timeBase = av_q2d(stream->time_base);
    int64_t first = firstPacket.value_or(stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0);
    // Near the start, the track is read again from it with a fresh decoder:
    // exactly what a decode from the start gives (the encoder's priming
    // samples are skipped again).
    bool fromStart = seconds <= origin;
    int64_t target = fromStart ? first : std::max(first, static_cast<int64_t>(std::floor(seconds / timeBase)));
    auto failed = [&] {
        if (audio_)
            audio_->failed = audio_->ended = true;
        return false;
    };
    if (av_seek_frame(impl_->format, audioStream_, target, AVSEEK_FLAG_BACKWARD) < 0
        && av_seek_frame(impl_->format, audioStream_, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE) < 0)
        return failed();
    // A fresh decoder and resampler, nothing of the old place carried over.
    audio_.reset();
    if (!startAudio(sampleRate))
        return false;
    Audio& audio = *audio_;
    audio.origin = origin;
    audio.firstPacket = firstPacket;
    audio.placeNext = !fromStart;
    // Decode up to the target and drop what comes before it.
    while (true) {
        if (audio.carried() == 0 && !decodeAudioFrame()) {
            audio.carry.clear();
            audio.carryUsed = 0;
            audio.carryStart = frame; // the track ends before it: reads give nothing
            return !audio.failed;
        }
        int64_t start = audio.carryStart;
        int64_t end = start + static_cast<int64_t>(audio.carry.size() / 2);
        if (audio.placeNext || end <= static_cast<int64_t>(frame)) {
            audio.carry.clear();
            audio.carryStart = end;
            continue;
        }
        if (start > static_cast<int64_t>(frame)) {
            // Landed past the target (a stream whose times jump): silence up to it.
            audio.carry.insert(audio.carry.begin(), static_cast<size_t>(start - static_cast<int64_t>(frame)) * 2, 0);
            audio.carryStart = static_cast<int64_t>(frame);
        }
        audio.carryUsed = static_cast<size_t>(static_cast<int64_t>(frame) - audio.carryStart);
        return true;
    }
}

size_t MediaFile::audioPosition() const
{
    return audio_ ? static_cast<size_t>(std::max<int64_t>(0, audio_->position())) : 0;
}

bool MediaFile::audioFailed() const
{
    return audio_ && audio_->failed;
}

bool MediaFile::decodeAudio(int sampleRate, std::vector<int16_t>& samples, size_t frameLimit)
{
    if (!startAudio(sampleRate))
        return false;
    readAudio(samples, frameLimit);
    return !audioFailed() && !samples.empty();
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
