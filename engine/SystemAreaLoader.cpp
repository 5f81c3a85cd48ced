#include "engine/SystemAreaLoader.h"

#include "engine/FramePictures.h"
#include "engine/MainScreenLink.h"
#include "content/MainManager.h"
#include "engine/TaskObject.h"
#include "content/UserFiles.h"
#include "content/XMLNode.h"
#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/WorkerTurns.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIImageView.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

constexpr int kFrameWidth = 600;
constexpr int kFrameHeight = 788;

// One frame's drawing surface: a 600 x 788 bitmap on the worker, an image
// context on the preparation thread (the picture stands upright in both).
class FrameCanvas {
public:
    explicit FrameCanvas(bool bitmap)
        : m_bitmap(bitmap)
    {
        if (m_bitmap) {
            m_context = CGBitmapContextCreate(nullptr, kFrameWidth, kFrameHeight, 8, kFrameWidth * 4, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast);
        } else {
            UIGraphicsBeginImageContextWithOptions({ kFrameWidth, kFrameHeight }, false, 1);
            m_context = UIGraphicsGetCurrentContext();
            CGContextTranslateCTM(m_context, 0, kFrameHeight);
            CGContextScaleCTM(m_context, 1, -1);
        }
    }
    ~FrameCanvas()
    {
        if (!m_bitmap && !m_finished)
            UIGraphicsEndImageContext();
    }
    FrameCanvas(const FrameCanvas&) = delete;
    FrameCanvas& operator=(const FrameCanvas&) = delete;

    void draw(const UIImageRef& picture, float alpha)
    {
        CGContextSaveGState(m_context);
        CGContextSetAlpha(m_context, alpha);
        CGContextBeginTransparencyLayer(m_context, nullptr);
        CGContextDrawImage(m_context, { { 0, 0 }, { kFrameWidth, kFrameHeight } }, picture->CGImage());
        CGContextEndTransparencyLayer(m_context);
        CGContextRestoreGState(m_context);
    }

    UIImageRef finish()
    {
        if (m_bitmap)
            return UIImage::imageWithCGImage(CGBitmapContextCreateImage(m_context));
        m_finished = true;
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }

private:
    bool m_bitmap;
    bool m_finished { false };
    CGContextRef m_context;
};

void addProgressOnMainThread()
{
    NSRunLoop::mainRunLoop().post([] {
        if (auto controller = MainScreenLink::fromStore())
            controller->addprogress();
    });
}

}

std::shared_ptr<SystemAreaLoader> SystemAreaLoader::center()
{
    static std::once_flag once;
    static std::shared_ptr<SystemAreaLoader> instance;
    std::call_once(once, [] {
        instance = alloc_init<SystemAreaLoader>();
        // Registered after the singleton is made, so it runs before the
        // singleton (and everything made before it) is destroyed at exit.
        std::atexit([] { instance->stopAndJoin(); });
    });
    return instance;
}

void SystemAreaLoader::init()
{
    std::lock_guard lock(m_mutex);
    m_tasksArray.clear();
}

std::string SystemAreaLoader::cacheFilePath(const std::string& part, const std::string& from, const std::string& to, int n)
{
    // The names come from the content file: a slash in one must not lead the
    // file out of the cache folder.
    auto master = MainManager::center()->getMasterSrcOfArea().value_or("");
    return FramePictures::cachesDirectory() + "/_temp_img_" + safeFileNamePart(master) + "_" + safeFileNamePart(part) + "_"
        + safeFileNamePart(from) + "_" + safeFileNamePart(to) + "_" + std::to_string(n) + ".png";
}

std::string SystemAreaLoader::currentPartKey()
{
    auto part = MainManager::center()->currentPart();
    return part ? part->header().value_or("") : std::string();
}

std::string SystemAreaLoader::cachedFramePath(const std::string& from, const std::string& to, int n)
{
    return cacheFilePath(currentPartKey(), from, to, n);
}

namespace {

bool sameTurn(const TaskObject& task, const std::string& part, const std::string& from, const std::string& to)
{
    return task.fromView() == from && task.toView() == to && task.snapshot() && task.snapshot()->part == part;
}

}

bool SystemAreaLoader::checkOnInBetweenImagesFromView(const std::string& from, const std::string& to, bool toEnd)
{
    auto part = currentPartKey();
    {
        std::unique_lock lock(m_mutex);
        auto queued = std::find_if(m_tasksArray.begin(), m_tasksArray.end(), [&](auto& task) { return sameTurn(*task, part, from, to); });
        if (queued != m_tasksArray.end()) {
            auto task = *queued;
            // Asked again: it is wanted sooner. Moving it (rather than adding a
            // second entry) keeps one render per pair.
            m_tasksArray.erase(queued);
            m_tasksArray.push_front(task);
            lock.unlock();
            launch();
            return false;
        }
    }
    if (checkFromView(from, to))
        return true;
    addTaskFromView(from, to, toEnd);
    return false;
}

void SystemAreaLoader::addTaskFromView(const std::string& from, const std::string& to, bool toEnd)
{
    // Taken here, on the main thread that queues the task: the worker renders
    // the part that was shown when the turn was asked for.
    auto snapshot = RenderSnapshot::ofScreen();
    {
        std::lock_guard lock(m_mutex);
        std::shared_ptr<TaskObject> task;
        auto queued = std::find_if(m_tasksArray.begin(), m_tasksArray.end(), [&](auto& t) { return sameTurn(*t, snapshot->part, from, to); });
        if (queued != m_tasksArray.end()) {
            task = *queued;
            m_tasksArray.erase(queued);
        } else {
            task = TaskObject::taskFromView(from, to);
            task->setSnapshot(snapshot);
        }
        if (toEnd)
            m_tasksArray.push_back(task);
        else
            m_tasksArray.push_front(task);
    }
    launch();
}

void SystemAreaLoader::exitCreater(bool exit)
{
    m_exitFromCreate.store(exit);
    // A stop ends a pause, so the build that follows does not stall at its
    // first frame; a paused thread sees the stop request now.
    if (exit)
        m_pause.set(false);
}

void SystemAreaLoader::removeAllTasks()
{
    exitCreater(true);
    std::lock_guard lock(m_mutex);
    m_preparedTurns.clear();
    m_currentTask.reset();
    m_tasksArray.clear();
}

void SystemAreaLoader::launch()
{
    std::lock_guard threadLock(m_threadMutex);
    // Claiming the flag before the thread starts closes the window in which
    // two launches could both see no worker and start one each.
    bool expected = false;
    if (!m_launched.compare_exchange_strong(expected, true))
        return;
    // The previous worker has left its loop; only its return is left.
    if (m_worker.joinable())
        m_worker.join();
    auto self = std::static_pointer_cast<SystemAreaLoader>(shared_from_this());
    m_worker = std::thread([self, work = BackgroundWork()]() mutable { work.doHere([&] { self->launchWorker(); }); });
}

std::unique_lock<std::mutex> SystemAreaLoader::claimBuild()
{
    return std::unique_lock(m_buildMutex, std::try_to_lock);
}

void SystemAreaLoader::stopAndJoin()
{
    removeAllTasks();
    std::thread worker;
    {
        std::lock_guard threadLock(m_threadMutex);
        worker = std::move(m_worker);
    }
    if (worker.joinable())
        worker.join();
    // A build waits for the main thread between frames; called there, the
    // main loop's pending work is dropped (which releases the build) until
    // the build has seen the stop request and ended.
    while (!m_buildMutex.try_lock()) {
        if (NSThread::isMainThread())
            NSRunLoop::mainRunLoop().discardAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_buildMutex.unlock();
}

void SystemAreaLoader::launchWorker()
{
    NSThread::setThreadPriority(0.5);
    for (;;) {
        WorkerTurns::count();
        std::shared_ptr<TaskObject> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasksArray.empty()) {
                // Cleared under the same lock that saw the queue empty: a task
                // queued from now on finds no worker and launches one.
                m_currentTask.reset();
                m_launched.store(false);
                break;
            }
            task = m_tasksArray.front();
            m_tasksArray.erase(std::remove(m_tasksArray.begin(), m_tasksArray.end(), task), m_tasksArray.end());
            m_currentTask = task;
        }
        createImagesArrayFromView(task->fromView(), task->toView(), nullptr);
    }
    m_workerEnded.notify_all();
}

void SystemAreaLoader::waitForWorker()
{
    std::unique_lock lock(m_mutex);
    m_workerEnded.wait(lock, [this] { return !m_launched.load(); });
}

void SystemAreaLoader::exitFromTask()
{
    std::shared_ptr<TaskObject> task;
    {
        std::lock_guard lock(m_mutex);
        task = std::move(m_currentTask);
    }
    if (task)
        task->makeCallback();
}

std::vector<std::shared_ptr<TaskObject>> SystemAreaLoader::tasksArray() const
{
    std::lock_guard lock(m_mutex);
    return { m_tasksArray.begin(), m_tasksArray.end() };
}

std::shared_ptr<TaskObject> SystemAreaLoader::currentTask() const
{
    std::lock_guard lock(m_mutex);
    return m_currentTask;
}

bool SystemAreaLoader::setCallbackOnLastTask(const std::weak_ptr<NSObject>& target, std::function<void()> callback)
{
    std::lock_guard lock(m_mutex);
    auto task = m_tasksArray.empty() ? m_currentTask : m_tasksArray.back();
    if (!task)
        return false;
    task->setTargetForLastTask(target, std::move(callback));
    return true;
}

void SystemAreaLoader::abortRendering()
{
    removeAllTasks();
    if (auto controller = MainScreenLink::fromStore())
        controller->clearCreateImages();
}

void SystemAreaLoader::createImagesArrayFromView(const std::string& from, const std::string& to, ImageList* arr)
{
    if (arr)
        return createImagesArrayFromView(from, to, arr, *RenderSnapshot::ofScreen());
    auto task = currentTask();
    if (task && task->snapshot())
        createImagesArrayFromView(from, to, arr, *task->snapshot());
}

void SystemAreaLoader::createImagesArrayFromView(const std::string& from, const std::string& to, ImageList* arr, const RenderSnapshot& snapshot)
{
    std::shared_ptr<TaskObject> task;
    if (arr) {
        arr->clear();
    } else {
        task = currentTask();
        if (!task)
            return;
    }

    int first = 1;
    if (!m_createMainImages.load() && task)
        first = std::max(1, task->loadedImages());

    for (int k = first; k <= 9; ++k) {
        // A stop request still ends a pause.
        m_pause.waitOut([this] { return m_exitFromCreate.load(); });
        if (m_exitFromCreate.load())
            return abortRendering();

        bool anyReverse = false;
        bool lastForward = true;
        FrameCanvas canvas(arr == nullptr);
        // The current part lies at the bottom, the mixed-in layer over it.
        for (auto& layer : snapshot.layers) {
            auto frame = FramePictures::framePath(layer.source(from), from, to, k, arr != nullptr);
            if (!frame)
                break;
            anyReverse = anyReverse || !frame->forward;
            lastForward = frame->forward;
            auto picture = FramePictures::loadNearestFrame(layer.source(from), from, to, k, arr != nullptr);
            if (!picture)
                break;
            canvas.draw(picture, NSUserDefaults::standardUserDefaults().floatForKey(layer.header));
        }
        auto image = canvas.finish();
        if (m_exitFromCreate.load())
            return abortRendering();

        if (arr) {
            addProgressOnMainThread();
            if (m_exitFromCreate.load())
                return abortRendering();
            if (FramePictures::goesToFront(from, to, k, anyReverse))
                arr->insert(arr->begin(), image);
            else
                arr->push_back(image);
            if (onFrameRendered)
                onFrameRendered(from, to, k);
        } else {
            int n = FramePictures::cacheIndex(k, lastForward);
            // Written under a temporary name and renamed, so that an interrupted
            // write never leaves a file that counts as a finished turn.
            FramePictures::writePNGAtomically(image, cacheFilePath(snapshot.part, from, to, n));
            addProgressOnMainThread();
            task->setLoadedImages(task->loadedImages() + 1);
            if (onFrameWritten)
                onFrameWritten(*task, n);
        }
    }
    if (!arr)
        exitFromTask();
}

void SystemAreaLoader::loadRotateFrom(const std::string& from, const std::string& to, ImageList& arr)
{
    loadRotateFrom(from, to, arr, *RenderSnapshot::ofScreen());
}

void SystemAreaLoader::loadRotateFrom(const std::string& from, const std::string& to, ImageList& arr, const RenderSnapshot& snapshot)
{
    if (m_exitFromCreate.load())
        return;
    arr.clear();
    if (!snapshot.shown)
        return;

    FramePictures::Prefetch frames;
    {
        std::lock_guard lock(m_mutex);
        auto prepared = std::find_if(m_preparedTurns.begin(), m_preparedTurns.end(), [&](auto& turn) {
            return turn->part == snapshot.shown->header && turn->from == from && turn->to == to;
        });
        if (prepared != m_preparedTurns.end()) {
            frames = std::move((*prepared)->frames);
            m_preparedTurns.erase(prepared);
        } else {
            frames = FramePictures::prefetch(snapshot.shown->source(from), from, to);
        }
    }
    for (int k = 1; k <= 9 && !m_exitFromCreate.load(); ++k) {
        auto picture = frames.take(k);
        NSRunLoop::mainRunLoop().postAndWait([picture] {
            if (auto controller = MainScreenLink::fromStore(); controller && controller->loadingImageView())
                controller->loadingImageView()->setImage(picture);
        });
        NSThread::sleepForTimeInterval(0.007);
        if (picture) {
            if (FramePictures::goesToFront(from, to, k, !frames.forward()))
                arr.insert(arr.begin(), picture);
            else
                arr.push_back(picture);
        }
        addProgressOnMainThread();
        if (onFrameRendered)
            onFrameRendered(from, to, k);
    }
}

void SystemAreaLoader::prepareRotateFrom(const std::string& from, const std::string& to, const RenderSnapshot& snapshot)
{
    if (!snapshot.shown)
        return;
    auto& part = snapshot.shown->header;
    {
        std::lock_guard lock(m_mutex);
        // Already decoding (the build's own prefetch of a turn started early).
        if (std::any_of(m_preparedTurns.begin(), m_preparedTurns.end(), [&](auto& turn) { return turn->part == part && turn->from == from && turn->to == to; }))
            return;
    }
    auto prepared = std::make_unique<PreparedTurn>(PreparedTurn { part, from, to, FramePictures::prefetch(snapshot.shown->source(from), from, to) });
    std::lock_guard lock(m_mutex);
    // Only the turns of the build under way are kept.
    std::erase_if(m_preparedTurns, [&](auto& turn) { return turn->part != part; });
    m_preparedTurns.push_back(std::move(prepared));
}

void SystemAreaLoader::removeOldCacheOfImages()
{
    // The files are about to go: the rest of the queue is worthless, and
    // stopping the worker at its next frame keeps the wait to one frame.
    removeAllTasks();
    waitForWorker();
    auto& files = NSFileManager::defaultManager();
    auto folder = FramePictures::cachesDirectory();
    for (auto& name : files.contentsOfDirectoryAtPath(folder).value_or(std::vector<std::string> {})) {
        if (name.find("_temp_img_") != std::string::npos)
            files.removeItemAtPath(folder + "/" + name);
    }
    m_exitFromCreate.store(false);
}

bool SystemAreaLoader::checkFromView(const std::string& from, const std::string& to) const
{
    // Frames are written in order from k = 1 and the last, k = 9, is n = 1 in
    // either folder order: a render that was stopped part way never leaves a
    // turn that counts as cached.
    auto& files = NSFileManager::defaultManager();
    return files.fileExistsAtPath(cachedFramePath(from, to, 9)) && files.fileExistsAtPath(cachedFramePath(from, to, 1));
}
