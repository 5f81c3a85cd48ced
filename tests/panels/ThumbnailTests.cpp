// View thumbnails alone, against the reduced demo bundle's pictures and a
// temporary home: names in the cache, a picture that cannot be read, a
// thumbnail that cannot be written, and sources inside the caches.

#include "PanelTestSupport.h"

#include "app/MainViewController_Pad.h"
#include "content/Store.h"
#include "panels/OperationOfImage.h"
#include "panels/ThumbImageView.h"
#include "panels/ThumbnailCache.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSOperationQueue.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIActivityIndicatorView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

namespace {

// Each test gets a main screen session of its own, and a thumbnail folder that exists before the
// body runs. The tests drive a view by hand: showImage asks, queueEmpty waits for the operations,
// and a step of the session's clock follows before the view is checked.
class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test's body, so no test goes on with a session
        // that did not start.
        ASSERT_TRUE(session.started());
        NSFileManager::defaultManager().createDirectoryAtPath(thumbnailFolder(), true);
    }

    // Gives a view with its tag and path set but nothing asked for yet: the caller decides when
    // showImage runs.
    std::shared_ptr<ThumbImageView> thumb(const std::string& path, long tag)
    {
        auto view = alloc_init<ThumbImageView>(&ThumbImageView::initWithFrame, CGRect { { 0, 0 }, { 72, 90 } });
        view->setTag(tag);
        view->setPathOfImage(path);
        return view;
    }

    // Runs the session until the shared queue counts no operations, and is false if that does not
    // happen within the limit of 60. An empty queue tells only that the operations are over, not
    // that the view has taken in their result.
    bool queueEmpty()
    {
        return session.runUntil([&] { return Store::instance()->queue()->operationCount() == 0; }, 60);
    }

    MainScreenSession session { "main" };
};

}

TEST_F(ThumbnailTest, CacheNamesStayInsideTheFolderWhateverTheSourcePath)
{
    // The ending is made of the source's last folder and its file name, each after an underscore.
    // So "a/b/c/ant.png" ends in "_c_ant.png", and "ant.png", which has no folder, leaves that
    // place empty and gets two underscores. In "../../ant.png" the last ".." becomes plain text
    // within one file name and no longer climbs.
    struct Case {
        const char* name;
        const char* source;
        const char* endsWith;
    } cases[] {
        { "folder and file", "views/ant.png", "_views_ant.png" },
        { "one component", "ant.png", "__ant.png" },
        { "deeper path", "a/b/c/ant.png", "_c_ant.png" },
        { "climbing out", "../../ant.png", "_.._ant.png" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = thumbnailPathForSource(c.source);
        // The comparison is by the text of the paths and needs no file on disk. A slash left over
        // from the source would add a component and change the parent.
        EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(thumbnailFolder()));
        EXPECT_TRUE(path.ends_with(c.endsWith)) << path;
    }
}

TEST_F(ThumbnailTest, APictureThatCannotBeReadIsGivenUpAndTheViewStaysBlack)
{
    // The ".." goes through the thumbnail folder, which SetUp has made, so that the path can be
    // resolved.
    auto broken = thumbnailFolder() + "/../broken-source.png";
    std::string garbage = "not a picture";
    ASSERT_TRUE(writeToFile(std::string_view(garbage), broken, true));
    // A source inside the caches is read from where it lies.
    auto view = thumb(broken, 7);
    // Asking depends on the source being there, not on its content: the operation is set at once,
    // and only its run finds that the bytes are no picture.
    view->showImage();
    EXPECT_TRUE(view->op()) << "a source that exists is asked for";
    ASSERT_TRUE(queueEmpty());
    // The clock moves on after the queue is empty, so that the view has had its turn to let go of
    // the operation and the path.
    session.host().advance(0.1);
    EXPECT_FALSE(view->op());
    EXPECT_TRUE(view->pathOfImage().empty());
    EXPECT_FALSE(view->image());
    // Either the indicator was never made or it has been taken out of the view; both count as not
    // spinning.
    EXPECT_TRUE(!view->activity() || !view->activity()->superview());
}

TEST_F(ThumbnailTest, ACachesSourceIsMadeAndOneThatCannotBeWrittenIsAskedForOnceMoreThenGivenUp)
{
    // A small real picture inside the caches.
    UIGraphicsBeginImageContextWithOptions({ 40, 50 }, false, 1);
    // At scale 1 the context is 40 by 50 pixels. The PNG has to be taken before the context ends,
    // as the image comes from the current context.
    CGContextSetRGBFillColor(UIGraphicsGetCurrentContext(), 1, 0, 0, 1);
    CGContextFillRect(UIGraphicsGetCurrentContext(), { { 0, 0 }, { 40, 50 } });
    auto red = UIImagePNGRepresentation(UIGraphicsGetImageFromCurrentImageContext());
    UIGraphicsEndImageContext();
    auto folder = thumbnailFolder() + "/../sources";
    NSFileManager::defaultManager().createDirectoryAtPath(folder, true);
    auto source = folder + "/red.png";
    // The size is passed along because PNG data contains zero bytes, at which a plain C string
    // would end.
    ASSERT_TRUE(writeToFile(std::string_view(reinterpret_cast<const char*>(red.data()), red.size()), source, true));

    int finished = 0;
    // No sender is named, so the count takes in the notices for both views below and runs on from
    // one to the other.
    auto observer = NSNotificationCenter::defaultCenter().addObserverForName("LoadImageDidFinish", nullptr, [&](const NSNotification&) { ++finished; });
    auto view = thumb(source, 3);
    view->showImage();
    ASSERT_TRUE(queueEmpty());
    session.host().advance(0.1);
    EXPECT_TRUE(view->image()) << "a source in the caches never spins for ever";
    EXPECT_EQ(finished, 1);

    // The thumbnail's name is taken by a folder: it is neither written nor read.
    auto other = folder + "/blue.png";
    ASSERT_TRUE(writeToFile(std::string_view(reinterpret_cast<const char*>(red.data()), red.size()), other, true));
    // The source itself is the same good picture as before, so only the thumbnail's side can fail
    // here.
    std::filesystem::create_directories(thumbnailPathForSource(other));
    auto stuck = thumb(other, 4);
    stuck->showImage();
    // Waiting and stepping are done twice: the first round ends the first try and lets the view
    // ask again, the second ends the repeated request.
    ASSERT_TRUE(queueEmpty());
    session.host().advance(0.5);
    ASSERT_TRUE(queueEmpty());
    session.host().advance(0.5);
    // One notice for the red picture, one for the first try at the blue one, and one for each
    // repeat: with a single repeat that makes 3. A try that leaves no thumbnail still posts its
    // notice.
    EXPECT_EQ(finished, 1 + 1 + ThumbImageView::kMaxRepeatedRequests);
    EXPECT_FALSE(stuck->op());
    EXPECT_TRUE(stuck->pathOfImage().empty()) << "given up";
    EXPECT_FALSE(stuck->image());
    EXPECT_EQ(Store::instance()->queue()->operationCount(), 0u);
    // The block refers to the local count, so it must be gone before the test returns.
    NSNotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(ThumbnailTest, AKeptThumbnailShowsAtOnceAndOnlyItsOwnKeyReachesAPendingView)
{
    // A thumbnail kept from an earlier showing: no indicator, no operation.
    UIGraphicsBeginImageContextWithOptions({ 80, 105 }, false, 1);
    // Nothing is drawn, since the checks ask only whether there is an image, not what it shows.
    auto kept = UIImagePNGRepresentation(UIGraphicsGetImageFromCurrentImageContext());
    UIGraphicsEndImageContext();
    // Only the thumbnail is written, under the name that belongs to this source. The test makes no
    // picture at "kept/view.png" itself.
    ASSERT_TRUE(writeToFile(std::string_view(reinterpret_cast<const char*>(kept.data()), kept.size()), thumbnailPathForSource("kept/view.png"), true));
    auto shown = thumb("kept/view.png", 1);
    shown->showImage();
    // Neither the queue nor the clock has run since showImage, so the kept thumbnail was read
    // within the call.
    EXPECT_TRUE(shown->image());
    EXPECT_FALSE(shown->op());
    EXPECT_TRUE(!shown->activity() || !shown->activity()->superview());
    shown->setImage(nullptr);
    EXPECT_TRUE(shown->image()) << "nil with a path asks for the thumbnail again, which is kept";

    // A pending view: a second showImage starts nothing more, and a notice for
    // another key changes nothing.
    auto folder = thumbnailFolder() + "/../pending";
    NSFileManager::defaultManager().createDirectoryAtPath(folder, true);
    auto source = folder + "/view.png";
    ASSERT_TRUE(writeToFile(std::string_view(reinterpret_cast<const char*>(kept.data()), kept.size()), source, true));
    // The serial queue is held by a first operation until the checks are done.
    std::mutex gate;
    // The lock is taken before the operation is queued, so the operation cannot slip through. Its
    // block waits on the queue's own thread while the test goes on.
    std::unique_lock hold(gate);
    Store::instance()->queue()->addOperationWithBlock([&gate] { std::lock_guard wait(gate); });
    auto pending = thumb(source, 2);
    pending->showImage();
    auto operation = pending->op();
    ASSERT_TRUE(operation);
    pending->showImage();
    EXPECT_EQ(pending->op(), operation);
    // The waiting first operation and the one for this view; a second request from the repeated
    // showImage would have made it 3.
    EXPECT_EQ(Store::instance()->queue()->operationCount(), 2u);
    // Both kinds of notice are tried, the finish and the cancel, because either could end the wait
    // of a view that did not compare keys.
    for (auto* name : { "LoadImageDidFinish", "LoadImageCancel" })
        NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr, Dictionary { { "key", std::string("9") } });
    EXPECT_EQ(pending->op(), operation);
    EXPECT_EQ(pending->pathOfImage(), source);
    EXPECT_TRUE(pending->activity() && pending->activity()->superview());

    // Cancelled before it ran: the view lets go of the operation and its path.
    EXPECT_TRUE(pending->cancel());
    EXPECT_FALSE(pending->op());
    EXPECT_TRUE(pending->pathOfImage().empty());
    EXPECT_FALSE(pending->cancel()) << "nothing is pending any more";
    hold.unlock();
    // The first operation still uses the mutex, a local of this test, so the queue has to run dry
    // before the test returns.
    ASSERT_TRUE(queueEmpty());
}
