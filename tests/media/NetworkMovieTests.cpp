// Movies read from a web server that stops sending: a read gives up after the
// network time-out, and closing a movie never waits on the server.

#include "LongMovie.h"
#include "support/Eventually.h"
#include "MediaFixture.h"
#include "services/LoopbackServer.h"
#include "support/TemporaryFolder.h"

#include "platform/foundation/NSURL.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/MediaFile.h"

#include <atomic>
#include <fstream>
#include <iterator>

namespace {

// Serves one movie with byte ranges. Once armed, every new request gets its
// headers and then nothing more until the server is released (LoopbackServer's
// hold, which lasts until the test lets go or the server goes).
class StallingMovieServer {
public:
    explicit StallingMovieServer(std::string movie)
        : movie_(std::move(movie))
    {
        loopback_.server().Get("/movie.nut", [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
    }

    std::string url() const { return loopback_.url("/movie.nut"); }
    void arm() { armed_ = true; }
    // Requests made since arming that are waiting for their bytes.
    int stalledRequests() const { return stalled_.load(); }
    // A stalled request was let go (released, or held past its limit).
    bool stallEnded() const { return stallEnded_.load(); }

private:
    void answer(const httplib::Request& request, httplib::Response& response)
    {
        // The range is answered here; the library would apply it again.
        const_cast<httplib::Request&>(request).ranges.clear();
        size_t start = 0;
        std::string range = request.get_header_value("Range");
        if (range.rfind("bytes=", 0) == 0) {
            start = std::min<size_t>(movie_.size(), std::stoull(range.substr(6)));
            response.status = 206;
            response.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(movie_.size() - 1) + "/" + std::to_string(movie_.size()));
        }
        bool stalls = armed_.load();
        response.set_content_provider(movie_.size() - start, "application/octet-stream",
            [this, start, stalls, held = false](size_t offset, size_t length, httplib::DataSink& sink) mutable {
                if (stalls && !held) {
                    held = true;
                    ++stalled_;
                    loopback_.holdUntilReleased();
                    stallEnded_ = true;
                }
                return sink.write(movie_.data() + start + offset, std::min<size_t>(length, 64 * 1024));
            });
    }

    std::string movie_;
    std::atomic<bool> armed_ { false };
    std::atomic<int> stalled_ { 0 };
    std::atomic<bool> stallEnded_ { false };
    LoopbackServer loopback_; // last: it goes first, releasing the held answers
};

class NetworkTimeout {
public:
    explicit NetworkTimeout(double seconds) { MediaFile::setNetworkTimeout(seconds); }
    ~NetworkTimeout() { MediaFile::setNetworkTimeout(previous_); }

private:
    double previous_ { MediaFile::networkTimeout() };
};

// A player on a 40-s movie with sound from the server, prepared and showing
// its first picture; then the server is armed and the player seeks near the
// end, which the decoder and the sound ask the server for anew.
struct StalledPlayback {
    TemporaryFolder folder { "velmora-network-movie" };
    std::unique_ptr<StallingMovieServer> server;
    std::shared_ptr<AVPlayerItem> item;
    std::shared_ptr<AVPlayer> player;
    std::shared_ptr<AVPlayerLayer> layer;

    void start(const std::function<void(double)>& advance)
    {
        std::string path = folder.file("movie.nut");
        ASSERT_EQ(writeLongMovie(path, 40, 0, 40), "");
        std::ifstream file(path, std::ios::binary);
        server = std::make_unique<StallingMovieServer>(std::string(std::istreambuf_iterator<char>(file), {}));
        item = AVPlayerItem::playerItemWithURL(NSURL::URLWithString(server->url()));
        player = AVPlayer::playerWithPlayerItem(item);
        layer = AVPlayerLayer::playerLayerWithPlayer(player);
        advance(0);
        ASSERT_EQ(item->status(), AVPlayerItemStatusReadyToPlay);
        ASSERT_TRUE(layer->contents());
        server->arm();
        player->seekToTime(CMTimeMakeWithSeconds(35, NSEC_PER_SEC_TIMESCALE));
    }
};

}

TEST_F(MediaTest, ClosingAMovieWhoseServerStallsDoesNotWaitForIt)
{
    NetworkTimeout patient(600); // the server holds until released: only closing can end the wait
    StalledPlayback playback;
    ASSERT_NO_FATAL_FAILURE(playback.start([this](double seconds) { advance(seconds); }));
    EXPECT_FALSE(playback.server->stallEnded()) << "the seek waited for the decoder";
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return playback.server->stalledRequests() >= 2; })) << "the decoder and the sound wait on the server";

    playback.layer.reset();
    playback.player.reset();
    playback.item.reset();
    EXPECT_FALSE(playback.server->stallEnded()) << "closing returned only once the server sent again";
}

TEST_F(MediaTest, AMovieWhoseServerStallsFailsAfterTheNetworkTimeOut)
{
    NetworkTimeout brief(0.5);
    StalledPlayback playback;
    ASSERT_NO_FATAL_FAILURE(playback.start([this](double seconds) { advance(seconds); }));
    CGImageRef shown = playback.layer->contents();
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return playback.item->status() == AVPlayerItemStatusFailed; }));
    EXPECT_FALSE(playback.server->stallEnded()) << "the read gave up, not the server";
    ASSERT_TRUE(playback.item->error().has_value());
    EXPECT_FALSE(playback.item->error()->localizedFailureReason.empty());
    EXPECT_EQ(playback.layer->contents(), shown) << "the last picture stays";
    EXPECT_EQ(playback.player->rate(), 0);
}
