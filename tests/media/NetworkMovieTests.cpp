// Movies read from a web server that stalls or drips: opening one never holds
// the main thread, a read gives up after the network time-out, and closing or
// seeking a movie never waits on the server.

#include "LongMovie.h"
#include "MediaFixture.h"
#include "services/LoopbackServer.h"
#include "support/Eventually.h"
#include "support/TemporaryFolder.h"

#include "platform/foundation/NSURL.h"
#include "platform/media/AVMutableComposition.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/MediaFile.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Serves one movie with byte ranges at /<name>.nut, whatever the name, and
// at /drip a body that never ends, one byte every two seconds. Once armed,
// every new request for the movie gets its headers and then nothing more
// until the server is released (LoopbackServer's hold, which lasts until
// release() or the server goes).
class MovieServer {
public:
    explicit MovieServer(std::string movie)
        : movie_(std::move(movie))
    {
        loopback_.server().Get(R"(/\w+\.nut)", [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
        loopback_.server().Get("/drip", [this](const httplib::Request&, httplib::Response& response) {
            ++waiting_;
            loopback_.answerWithoutEnd(response, 1, std::chrono::seconds(2));
        });
    }

    std::string url(const std::string& path) const { return loopback_.url(path); }
    void arm() { armed_ = true; }
    // Requests that are waiting for their bytes: armed movie requests that
    // got their headers, and drips.
    int waitingRequests() const { return waiting_.load(); }
    // Lets every waiting and later request have its bytes.
    void release() { loopback_.release(); }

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
                    ++waiting_;
                    loopback_.holdUntilReleased();
                }
                return sink.write(movie_.data() + start + offset, std::min<size_t>(length, 64 * 1024));
            });
    }

    std::string movie_;
    std::atomic<bool> armed_ { false };
    std::atomic<int> waiting_ { 0 };
    LoopbackServer loopback_; // last: it goes first, releasing the held answers
};

class NetworkTimeout {
public:
    explicit NetworkTimeout(double seconds) { MediaFile::setNetworkTimeout(seconds); }
    ~NetworkTimeout() { MediaFile::setNetworkTimeout(previous_); }

private:
    double previous_ { MediaFile::networkTimeout() };
};

// Runs `call` on the main thread while a watcher thread waits for it to
// return, under the tests' one long limit. A call that waits on the network
// would return only once the server sends again, which it never does by
// itself: the watcher then releases the server, so the case fails with its
// message instead of hanging until CTest's time-out.
::testing::AssertionResult returnsWhileTheServerHolds(MovieServer& server, const std::function<void()>& call)
{
    std::atomic<bool> returned { false };
    bool released = false;
    std::thread watcher([&] {
        if (!eventually([&] { return returned.load(); })) {
            released = true;
            server.release();
        }
    });
    call();
    returned = true;
    watcher.join();
    if (released)
        return ::testing::AssertionFailure() << "it returned only once the server was let go";
    return ::testing::AssertionSuccess();
}

std::string readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A 40-s movie with sound, written once for the cases here.
const std::string& longMovie()
{
    static const std::string movie = [] {
        TemporaryFolder folder("velmora-network-movie");
        std::string path = folder.file("movie.nut");
        std::string problem = writeLongMovie(path, 40, 0, 40);
        EXPECT_EQ(problem, "");
        return readWhole(path);
    }();
    return movie;
}

// A player on a movie from the server, prepared and showing its first
// picture.
struct NetworkPlayback {
    MovieServer server { longMovie() };
    std::shared_ptr<AVPlayerItem> item;
    std::shared_ptr<AVPlayer> player;
    std::shared_ptr<AVPlayerLayer> layer;

    void start(const std::shared_ptr<AVAsset>& asset, const std::function<void(double)>& advance)
    {
        item = AVPlayerItem::playerItemWithAsset(asset);
        player = AVPlayer::playerWithPlayerItem(item);
        layer = AVPlayerLayer::playerLayerWithPlayer(player);
        advance(0);
        ASSERT_EQ(item->status(), AVPlayerItemStatusReadyToPlay);
        ASSERT_TRUE(layer->contents());
    }

    void close()
    {
        layer.reset();
        player.reset();
        item.reset();
    }
};

// One movie from the server twice over, as two files: the second is opened
// only when played.
std::shared_ptr<AVMutableComposition> twoCopies(const MovieServer& server)
{
    auto composition = AVMutableComposition::composition();
    for (const char* name : { "/first.nut", "/second.nut" }) {
        auto asset = AVURLAsset::URLAssetWithURL(NSURL::URLWithString(server.url(name)));
        EXPECT_TRUE(composition->insertTimeRange(CMTimeRangeMake(kCMTimeZero, asset->duration()), asset, composition->duration(), nullptr));
    }
    return composition;
}

// Ways a movie's open waits on its server: a web address whose server drips
// (the open reads on, a byte at a time, for as long as the server sends, so
// no read times out), and a composition whose file's server stalls once asked.
struct StuckOpen {
    const char* name;
    AVPlayerItemStatus whenTheServerGoesOn; // the drip ends the body: no movie
    std::shared_ptr<AVPlayerItem> (*item)(MovieServer& server);
};

const StuckOpen kStuckOpens[] = {
    { "a dripping server", AVPlayerItemStatusFailed,
        [](MovieServer& server) { return AVPlayerItem::playerItemWithURL(NSURL::URLWithString(server.url("/drip"))); } },
    { "a stalled composition", AVPlayerItemStatusReadyToPlay,
        [](MovieServer& server) {
            auto composition = twoCopies(server);
            server.arm();
            return AVPlayerItem::playerItemWithAsset(composition);
        } },
};

}

TEST_F(MediaTest, AMovieWhoseOpenWaitsOnItsServerLeavesTheMainThreadFreeAndReportsWhenItEnds)
{
    NetworkTimeout patient(600); // only the server ends the wait
    for (const StuckOpen& stuck : kStuckOpens) {
        SCOPED_TRACE(stuck.name);
        MovieServer server(longMovie());
        auto item = stuck.item(server);
        int statusChanges = 0;
        auto token = item->addObserver("status", [&] { ++statusChanges; });
        auto player = AVPlayer::playerWithPlayerItem(item);

        bool ran = false;
        auto runPostedWork = [&] {
            ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return server.waitingRequests() >= 1; }));
            loop().post([&] { ran = true; });
            ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return ran; }));
        };
        EXPECT_TRUE(returnsWhileTheServerHolds(server, runPostedWork)) << "the main loop was held while the movie opened";
        EXPECT_EQ(item->status(), AVPlayerItemStatusUnknown) << "nothing is known while the server keeps it waiting";

        server.release();
        ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return item->status() != AVPlayerItemStatusUnknown; }));
        EXPECT_EQ(item->status(), stuck.whenTheServerGoesOn);
        EXPECT_EQ(statusChanges, 1);
        if (item->status() == AVPlayerItemStatusFailed) {
            ASSERT_TRUE(item->error().has_value());
            EXPECT_FALSE(item->error()->localizedDescription.empty());
        }
        item->removeObserver(token);
    }
}

TEST_F(MediaTest, ClosingAMovieWhileItOpensDoesNotWaitForItsServer)
{
    NetworkTimeout patient(600);
    for (const StuckOpen& stuck : kStuckOpens) {
        SCOPED_TRACE(stuck.name);
        MovieServer server(longMovie());
        auto item = stuck.item(server);
        auto player = AVPlayer::playerWithPlayerItem(item);
        auto layer = AVPlayerLayer::playerLayerWithPlayer(player);
        auto close = [&] {
            ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return server.waitingRequests() >= 1; }));
            layer.reset();
            player.reset();
            item.reset();
        };
        EXPECT_TRUE(returnsWhileTheServerHolds(server, close)) << "closing waited for the server";
    }
}

// Played near the end first, the movie is then sought back to a place
// neither the decoder nor the sound has read: a read that goes back cannot
// go on with the answer it had, so each asks the server anew, and once
// armed, it holds both answers.
// (Going forward, a read may carry on along an answer from before the arming,
// whose bytes already wait in the socket.)
TEST_F(MediaTest, SeekingAndClosingAMovieWhoseServerStallsDoNotWaitForIt)
{
    NetworkTimeout patient(600);
    NetworkPlayback playback;
    ASSERT_NO_FATAL_FAILURE(playback.start(AVURLAsset::URLAssetWithURL(NSURL::URLWithString(playback.server.url("/movie.nut"))),
        [this](double seconds) { advance(seconds); }));
    playback.player->seekToTime(CMTimeMakeWithSeconds(35, NSEC_PER_SEC_TIMESCALE));
    playback.player->play();
    advance(0.5);
    playback.server.arm();
    auto seekBack = [&] {
        playback.player->seekToTime(CMTimeMakeWithSeconds(20, NSEC_PER_SEC_TIMESCALE));
        playback.player->play();
        ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return playback.server.waitingRequests() >= 2; }))
            << "the decoder and the sound wait on the server; waiting: " << playback.server.waitingRequests();
    };
    EXPECT_TRUE(returnsWhileTheServerHolds(playback.server, seekBack)) << "the seek waited for the network";
    auto close = [&] { playback.close(); };
    EXPECT_TRUE(returnsWhileTheServerHolds(playback.server, close)) << "closing waited for the network";
}

// The second copy's file is opened when it is played, after the time-out
// was shortened: only its reads are bound by it, not the start's.
TEST_F(MediaTest, AMovieWhoseServerStallsFailsAfterTheNetworkTimeOut)
{
    NetworkTimeout patient(600);
    NetworkPlayback playback;
    ASSERT_NO_FATAL_FAILURE(playback.start(twoCopies(playback.server), [this](double seconds) { advance(seconds); }));
    CGImageRef shown = playback.layer->contents();
    NetworkTimeout brief(0.5);
    playback.server.arm();
    playback.player->seekToTime(CMTimeMakeWithSeconds(50, NSEC_PER_SEC_TIMESCALE));
    playback.player->play();
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return playback.item->status() == AVPlayerItemStatusFailed; }));
    EXPECT_GE(playback.server.waitingRequests(), 1) << "the read gave up on a server that held it";
    ASSERT_TRUE(playback.item->error().has_value());
    EXPECT_FALSE(playback.item->error()->localizedFailureReason.empty());
    EXPECT_EQ(playback.layer->contents(), shown) << "the last picture stays";
    EXPECT_EQ(playback.player->rate(), 0);
}
