#include "engine/SystemAreaLoader.h"

#include "app/MainViewController_Pad.h"
#include "engine/CUIImageView.h"
#include "engine/FramePictures.h"
#include "content/MainManager.h"
#include "engine/TaskObject.h"
#include "content/UserFiles.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIImageView.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

constexpr int kFrameWidth = 600;
constexpr int kFrameHeight = 788;

std::shared_ptr<MainViewController_Pad> mainController()
{
    return MainViewController_Pad::fromStore();
}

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
        if (auto controller = mainController())
            controller->addprogress();
    });
}

}

std::shared_ptr<SystemAreaLoader> SystemAreaLoader::center()
{
    static std::once_flag once;
    static std::shared_ptr<SystemAreaLoader> instance;
    std::call_once(once, [] { instance = alloc_init<SystemAreaLoader>(); });
    return instance;
}

void SystemAreaLoader::init()
{
    std::lock_guard lock(m_mutex);
    m_tasksArray.clear();
}

std::string SystemAreaLoader::cacheFilePath(const std::string& from, const std::string& to, int n)
{
    // The names come from the content file: a slash in one must not lead the
    // file out of the cache folder.
    auto master = MainManager::center()->getMasterSrcOfArea().value_or("");
    return FramePictures::cachesDirectory() + "/_temp_img_" + safeFileNamePart(master) + "_" + safeFileNamePart(from) + "_"
        + safeFileNamePart(to) + "_" + std::to_string(n) + ".png";
}

bool SystemAreaLoader::checkOnInBetweenImagesFromView(const std::string& from, const std::string& to, bool toEnd)
{
    {
        std::unique_lock lock(m_mutex);
        auto queued = std::find_if(m_tasksArray.begin(), m_tasksArray.end(), [&](auto& task) {
            return task->fromView() == from && task->toView() == to;
        });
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
    if (NSFileManager::defaultManager().fileExistsAtPath(cacheFilePath(from, to, 9)))
        return true;
    addTaskFromView(from, to, toEnd);
    return false;
}

void SystemAreaLoader::addTaskFromView(const std::string& from, const std::string& to, bool toEnd)
{
    {
        std::lock_guard lock(m_mutex);
        std::shared_ptr<TaskObject> task;
        auto queued = std::find_if(m_tasksArray.begin(), m_tasksArray.end(), [&](auto& t) {
            return t->fromView() == from && t->toView() == to;
        });
        if (queued != m_tasksArray.end()) {
            task = *queued;
            m_tasksArray.erase(queued);
        } else {
            task = TaskObject::taskFromView(from, to);
        }
        if (toEnd)
            m_tasksArray.push_back(task);
        else
            m_tasksArray.push_front(task);
    }
    launch();
}

void SystemAreaLoader::removeAllTasks()
{
    m_exitFromCreate.store(true);
    std::lock_guard lock(m_mutex);
    m_preparedTurns.clear();
    m_currentTask.reset();
    m_tasksArray.clear();
}

void SystemAreaLoader::launch()
{
    // Claiming the flag before the thread starts closes the window in which
    // two launches could both see no worker and start one each.
    bool expected = false;
    if (!m_launched.compare_exchange_strong(expected, true))
        return;
    auto self = std::static_pointer_cast<SystemAreaLoader>(shared_from_this());
    std::thread([self] { self->launchWorker(); }).detach();
}

void SystemAreaLoader::launchWorker()
{
    NSThread::setThreadPriority(0.5);
    for (;;) {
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
    if (auto controller = mainController())
        controller->clearCreateImages();
}

void SystemAreaLoader::createImagesArrayFromView(const std::string& from, const std::string& to, ImageList* arr)
{
    std::shared_ptr<TaskObject> task;
    if (arr) {
        arr->clear();
    } else {
        task = currentTask();
        if (!task)
            return;
    }

    // The mixed-in layer lies over the current part: drawn last.
    std::vector<std::shared_ptr<XMLNode>> layers;
    auto controller = mainController();
    if (controller) {
        if (auto additional = controller->additionalLayer(); additional && additional->system())
            layers.push_back(additional->system());
    }
    if (auto part = MainManager::center()->currentPart())
        layers.push_back(part);

    int first = 1;
    if (!m_createMainImages.load() && task)
        first = std::max(1, task->loadedImages());

    for (int k = first; k <= 9; ++k) {
        // A pause (the settings opening over the preparation) holds the
        // frames between two pictures; a stop request still ends it.
        while (m_pause.load() && !m_exitFromCreate.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (m_exitFromCreate.load())
            return abortRendering();

        bool anyReverse = false;
        bool lastForward = true;
        FrameCanvas canvas(arr == nullptr);
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            auto frame = FramePictures::framePath(*it, from, to, k, arr != nullptr);
            if (!frame)
                break;
            anyReverse = anyReverse || !frame->forward;
            lastForward = frame->forward;
            auto picture = UIImage::imageWithContentsOfFile(frame->path);
            if (!picture)
                break;
            canvas.draw(picture, NSUserDefaults::standardUserDefaults().floatForKey((*it)->header().value_or("")));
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
        } else {
            int n = lastForward ? 10 - k : k;
            // Written under a temporary name and renamed, so that an interrupted
            // write never leaves a file that counts as a finished turn.
            FramePictures::writePNGAtomically(image, cacheFilePath(from, to, n));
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
    if (m_exitFromCreate.load())
        return;
    arr.clear();
    auto part = shownPart();
    if (!part)
        return;

    FramePictures::Prefetch frames;
    {
        std::lock_guard lock(m_mutex);
        auto prepared = std::find_if(m_preparedTurns.begin(), m_preparedTurns.end(), [&](auto& turn) {
            return turn->part == part && turn->from == from && turn->to == to;
        });
        if (prepared != m_preparedTurns.end()) {
            frames = std::move((*prepared)->frames);
            m_preparedTurns.erase(prepared);
        } else {
            frames = FramePictures::prefetch(part, from, to);
        }
    }
    for (int k = 1; k <= 9 && !m_exitFromCreate.load(); ++k) {
        auto picture = frames.take(k);
        NSRunLoop::mainRunLoop().postAndWait([picture] {
            if (auto controller = mainController(); controller && controller->loadingImageView())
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
    }
}

void SystemAreaLoader::prepareRotateFrom(const std::string& from, const std::string& to)
{
    auto part = shownPart();
    if (!part)
        return;
    auto prepared = std::make_unique<PreparedTurn>(PreparedTurn { part, from, to, FramePictures::prefetch(part, from, to) });
    std::lock_guard lock(m_mutex);
    // Only the turns of the build under way are kept.
    std::erase_if(m_preparedTurns, [&](auto& turn) { return turn->part != part; });
    m_preparedTurns.push_back(std::move(prepared));
}

std::shared_ptr<XMLNode> SystemAreaLoader::shownPart()
{
    auto manager = MainManager::center();
    auto controller = mainController();
    return controller && controller->mainViewIsColored() ? manager->coloredPart() : manager->currentPart();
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
    return NSFileManager::defaultManager().fileExistsAtPath(cacheFilePath(from, to, 9)) && NSFileManager::defaultManager().fileExistsAtPath(cacheFilePath(from, to, 1));
}
