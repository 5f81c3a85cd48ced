#pragma once

#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

// Writes a movie file with FFmpeg: the container named, one stream for each
// encoder the caller adds and sets up, and every frame handed over encoded
// and muxed in time order. Bit-exact (one thread, FFmpeg's bit-exact flags):
// equal input gives equal files. The bundle builder's clips and the tests'
// long movies are written with it.
//
//   MovieWriter movie;
//   movie.create(path, "mp4");
//   AVCodecContext* video = movie.addStream("mpeg4"); // then set its size, rates, time base
//   movie.begin();
//   movie.write(video, frame); ...
//   movie.finish();
class MovieWriter {
public:
    MovieWriter();
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Answers "" or what went wrong (naming the file).
    std::string create(const std::string& path, const char* container);
    // A stream encoded by the encoder named (FFmpeg's name, "mpeg4", "flac",
    // "aac"): the caller sets its parameters before begin(). Null when there
    // is no such encoder.
    AVCodecContext* addStream(const char* encoder);
    // Opens the encoders and writes the header.
    std::string begin();
    // Encodes `frame` on `stream` (its pts in the stream's time base) and
    // writes what comes out; a null frame ends the stream.
    bool write(AVCodecContext* stream, AVFrame* frame);
    // Ends the streams still open and the file.
    std::string finish();

private:
    struct Stream;
    std::string path_;
    AVFormatContext* format_ { nullptr };
    AVPacket* packet_ { nullptr };
    std::vector<std::unique_ptr<Stream>> streams_;
};
