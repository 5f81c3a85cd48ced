// Movies read from a web server that stalls, drips or drops a connection:
// opening one never holds the main thread, a read gives up after the network
// time-out, closing or seeking a movie never waits on the server, and the
// sound holds the picture only briefly and fails on its own.

#include "LongMovie.h"
#include "MediaFixture.h"
#include "services/LoopbackServer.h"
#include "support/Eventually.h"
#include "support/TemporaryFolder.h"
#include "support/media/BareDecode.h"

#include "platform/foundation/NSURL.h"
#include "platform/media/AVMutableComposition.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/MediaFile.h"
#include "platform/media/MovieSound.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

// Serves one movie with byte ranges at /<name>.nut, whatever the name, and
// at /drip a body that never ends, one byte every two seconds. Once armed,
// every new request for the movie (or for one path of it) gets its headers
// and then nothing more until the server is released (LoopbackServer's hold,
// which lasts until release() or the server goes); holdNext() holds only the
// next request for a path. An answer for a path may also stop at a byte of
// the movie: it closes its connection there, part-way through the body, or
// waits there until released.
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
    size_t movieSize() const { return movie_.size(); }
    void arm(const std::string& path = {})
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        armedPath_ = path;
    }
    void holdNext(const std::string& path)
    {
        std::lock_guard lock(mutex_);
        heldPath_ = path;
    }
    // Answers for `path` that start before byte `offset` end there: `close`
    // drops the connection, else the answer waits there until released.
    void stopAt(const std::string& path, size_t offset, bool close)
    {
        std::lock_guard lock(mutex_);
        stopPath_ = path;
        stopOffset_ = offset;
        closeAtStop_ = close;
    }
    // Requests that wait for their bytes: armed and held movie requests from
    // their handler's entry, answers stopped part-way once they stop there,
    // and drips.
    int waitingRequests() const { return waiting_.load(); }
    // Answers whose connection was closed part-way through.
    int closedAnswers() const { return closed_.load(); }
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
        bool stalls = false;
        size_t stop = movie_.size();
        bool closes = false;
        {
            std::lock_guard lock(mutex_);
            stalls = armed_ && (armedPath_.empty() || armedPath_ == request.path);
            if (heldPath_ == request.path) {
                stalls = true;
                heldPath_.clear();
            }
            if (stopPath_ == request.path && start < stopOffset_) {
                stop = stopOffset_;
                closes = closeAtStop_;
            }
        }
        if (stalls)
            ++waiting_;
        response.set_content_provider(movie_.size() - start, "application/octet-stream",
            [this, start, stalls, stop, closes, held = false, stopped = false](size_t offset, size_t length, httplib::DataSink& sink) mutable {
                if (stalls && !held) {
                    held = true;
                    loopback_.holdUntilReleased();
                }
                size_t at = start + offset;
                if (at >= stop && !stopped) {
                    stopped = true;
                    if (closes) {
                        ++closed_;
                        return false; // the body ends short of its length
                    }
                    ++waiting_;
                    loopback_.holdUntilReleased();
                }
                size_t end = at < stop ? stop : movie_.size();
                return sink.write(movie_.data() + at, std::min<size_t>({ length, 64 * 1024, end - at }));
            });
    }

    std::string movie_;
    std::mutex mutex_;
    bool armed_ { false };
    std::string armedPath_; // empty: every path
    std::string heldPath_;
    std::string stopPath_;
    size_t stopOffset_ { 0 };
    bool closeAtStop_ { false };
    std::atomic<int> waiting_ { 0 };
    std::atomic<int> closed_ { 0 };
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

// Its pictures, decoded by FFmpeg alone.
const BareMovie& longMovieFrames()
{
    static const BareMovie bare = [] {
        TemporaryFolder folder("velmora-network-movie-frames");
        std::string path = folder.file("movie.nut");
        std::ofstream(path, std::ios::binary) << longMovie();
        return decodeWholeMovie(path);
    }();
    return bare;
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
    // The opens that wait on the server: the asset's own for a web address;
    // the decoder's and the sound's of a composition's first file.
    int waitingOpens;
    std::shared_ptr<AVPlayerItem> (*item)(MovieServer& server);
};

const StuckOpen kStuckOpens[] = {
    { "a dripping server", AVPlayerItemStatusFailed, 1,
        [](MovieServer& server) { return AVPlayerItem::playerItemWithURL(NSURL::URLWithString(server.url("/drip"))); } },
    { "a stalled composition", AVPlayerItemStatusReadyToPlay, 2,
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
        // Closed once every open waits, the sound's too: its cancel is reached.
        auto close = [&] {
            ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return server.waitingRequests() >= stuck.waitingOpens; }));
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

// The sound reads a composition's next file ten seconds of the timeline
// before the picture does: played at 38 s, the sound has the second copy
// open and its first ten seconds decoded, while the decoder has not opened
// it. With the time-out shortened, the place sought at 40.5 s has the
// decoder open the second copy, and its reads are bound by the short
// time-out; the sound reads on along the answer it has and asks nothing: the
// one request held, whose read gives up, is the decoder's.
TEST_F(MediaTest, AMovieWhoseServerStallsFailsAfterTheNetworkTimeOut)
{
    NetworkTimeout patient(600);
    NetworkPlayback playback;
    ASSERT_NO_FATAL_FAILURE(playback.start(twoCopies(playback.server), [this](double seconds) { advance(seconds); }));
    playback.player->seekToTime(CMTimeMakeWithSeconds(38, NSEC_PER_SEC_TIMESCALE));
    advance(0);
    CGImageRef shown = playback.layer->contents();
    NetworkTimeout brief(0.5);
    playback.server.arm();
    playback.player->seekToTime(CMTimeMakeWithSeconds(40.5, NSEC_PER_SEC_TIMESCALE));
    playback.player->play();
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return playback.item->status() == AVPlayerItemStatusFailed; }));
    EXPECT_EQ(playback.server.waitingRequests(), 1) << "the decoder's read, held by the server, gave up; nothing else waited";
    ASSERT_TRUE(playback.item->error().has_value());
    EXPECT_FALSE(playback.item->error()->localizedFailureReason.empty());
    EXPECT_EQ(playback.layer->contents(), shown) << "the last picture stays";
    EXPECT_EQ(playback.player->rate(), 0);
}

// The sound reads a composition's next file ten seconds of the timeline
// before the picture does. Played from 36.3 s, its window takes in the
// first two chunks of the second copy, whose answers close 3 s into the
// movie: the sound's read fails part-way through the first chunk. The
// second copy's sound falls silent; the program, the picture and the first
// copy's sound play on.
TEST_F(MediaTest, ASoundWhoseConnectionDropsPartWayFallsSilentAndThePicturePlaysOn)
{
    NetworkTimeout patient(600);
    NetworkPlayback playback;
    auto composition = twoCopies(playback.server);
    playback.server.stopAt("/second.nut", playback.server.movieSize() * 3 / 40, true);
    ASSERT_NO_FATAL_FAILURE(playback.start(composition, [this](double seconds) { advance(seconds); }));
    playback.player->seekToTime(CMTimeMakeWithSeconds(36.3, NSEC_PER_SEC_TIMESCALE));
    playback.player->play();
    advance(1.2);
    EXPECT_GE(playback.server.closedAnswers(), 1) << "the sound's connection was dropped";
    EXPECT_EQ(playback.item->status(), AVPlayerItemStatusReadyToPlay);
    EXPECT_NEAR(CMTimeGetSeconds(playback.player->currentTime()), 37.5, 1e-6) << "the picture plays on";
    auto wrong = framesNotTheTone(playback.player->soundVoice(), MovieSound::frameAt(36.5), AudioOutput::kSampleRate, MovieSound::frameAt(36.5));
    ASSERT_TRUE(wrong) << "the voice plays on";
    EXPECT_EQ(*wrong, 0u) << "frames of the first copy's sound at 36.5 s that are not the movie's";
}

// A composition's second file waits on its server: the first file's
// picture and sound start at once, without it.
TEST_F(MediaTest, AFilesSoundNotOpenYetHoldsNoOtherFilesStart)
{
    NetworkTimeout patient(600);
    MovieServer server(longMovie());
    auto composition = twoCopies(server);
    server.arm("/second.nut");
    auto player = AVPlayer::playerWithPlayerItem(AVPlayerItem::playerItemWithAsset(composition));
    auto layer = AVPlayerLayer::playerLayerWithPlayer(player);
    player->play();
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return player->soundVoice() != 0; })) << "the start waited for the second file's sound";
    auto sound = AudioOutput::shared().voiceState(player->soundVoice());
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->startFrame, 0u);
    EXPECT_TRUE(layer->contents());
    EXPECT_EQ(server.waitingRequests(), 0) << "the second file is opened when the place played nears it";
}

// The sound of the place sought waits on its server while the picture is
// there: time stands for half a second of the clock, then runs without the
// sound, which joins at the place played once its server lets it come. (The
// sound opens the second copy ten seconds of the timeline before the picture
// does, so the one request held is the sound's.)
TEST_F(MediaTest, ASoundLateByHalfASecondLetsThePictureStartAndJoinsItAtItsPlace)
{
    NetworkTimeout patient(600);
    NetworkPlayback playback;
    ASSERT_NO_FATAL_FAILURE(playback.start(twoCopies(playback.server), [this](double seconds) { advance(seconds); }));
    playback.server.holdNext("/second.nut");
    playback.player->seekToTime(CMTimeMakeWithSeconds(33, NSEC_PER_SEC_TIMESCALE));
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return playback.server.waitingRequests() == 1; })) << "the sound opens the second copy";

    const BareMovie& bare = longMovieFrames();
    double asked = now();
    playback.player->seekToTime(CMTimeMakeWithSeconds(45, NSEC_PER_SEC_TIMESCALE));
    playback.player->play();
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return samePicture(playback.layer->contents(), bare.frameAt(5), bare.width, bare.height); }))
        << "the picture of the place comes";
    loop().runUntilTime(asked + 0.45);
    EXPECT_EQ(CMTimeGetSeconds(playback.player->currentTime()), 45) << "time waits a moment for the sound";
    loop().runUntilTime(asked + 1);
    EXPECT_NEAR(CMTimeGetSeconds(playback.player->currentTime()), 45.5, 1e-6) << "then runs without it";
    EXPECT_EQ(playback.player->soundVoice(), 0u);
    EXPECT_EQ(playback.item->status(), AVPlayerItemStatusReadyToPlay);

    playback.server.release();
    advance(1);
    auto sound = AudioOutput::shared().voiceState(playback.player->soundVoice());
    ASSERT_TRUE(sound) << "the sound joins";
    EXPECT_GT(sound->startFrame, MovieSound::frameAt(45.5));
    EXPECT_LE(sound->startFrame, MovieSound::frameAt(CMTimeGetSeconds(playback.player->currentTime())));
    auto wrong = framesNotTheTone(playback.player->soundVoice(), sound->startFrame, AudioOutput::kSampleRate / 10, sound->startFrame - MovieSound::frameAt(40));
    ASSERT_TRUE(wrong);
    EXPECT_EQ(*wrong, 0u) << "frames of the voice's first tenth of a second that are not the second copy's sound there";
}

// Answers stop 29.5 s into the movie: the sound of 27 s, in the chunk of
// 25-30 s, is ready once its first moments are read, not the whole chunk.
TEST_F(MediaTest, ANetworkMoviesSoundIsReadyOnceItsPlaceIsReadNotItsWholeChunk)
{
    NetworkTimeout patient(600);
    MovieServer server(longMovie());
    auto asset = AVURLAsset::URLAssetWithURL(NSURL::URLWithString(server.url("/movie.nut")));
    ASSERT_GT(CMTimeGetSeconds(asset->duration()), 39);
    server.stopAt("/movie.nut", server.movieSize() * 295 / 400, false);
    MovieSound sound(asset->segments());
    size_t place = MovieSound::frameAt(27);
    sound.follow(place);
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return sound.readyAt(place); }));
    EXPECT_EQ(framesNotTheTone(*sound.stream(), place, MovieSound::kChunkFrames / 4, place), 0u) << "frames from 27 s on that are not the movie's";
    EXPECT_LT(sound.heldFrames(), MovieSound::frameAt(3)) << "the rest of the chunk, held back, is not waited for";
}
