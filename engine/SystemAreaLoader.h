#pragma once

#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSObject.h"

#include "engine/FramePictures.h"
#include "engine/RenderSnapshot.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TaskObject;
class UIImage;
class XMLNode;

// Renders the in-between frames of the organ's turns: the four quarter turns
// straight into memory on the caller's thread, and the extra turns to the
// superior, inferior and section views on a worker thread of its own, as PNG
// files in Library/Caches.
//
// Threads: the main thread queues tasks, sets the flags and purges; the worker
// takes tasks; the image-preparation thread renders quarter turns. The queue
// and the current task sit behind one mutex; the flags are atomics.
class SystemAreaLoader : public NSObject {
public:
    using ImageList = std::vector<std::shared_ptr<UIImage>>;

    static std::shared_ptr<SystemAreaLoader> center();
    void init() override;

    bool checkOnInBetweenImagesFromView(const std::string& from, const std::string& to, bool toEnd);
    void addTaskFromView(const std::string& from, const std::string& to, bool toEnd);
    void removeAllTasks();
    void launch();
    void launchWorker();
    void exitFromTask();
    // With a list, the 9 frames go into it (the quarter turns); without one
    // (worker mode) they go into the cache for the current task. Without a
    // snapshot the model is read at the call, so only on the main thread.
    void createImagesArrayFromView(const std::string& from, const std::string& to, ImageList* arr);
    void createImagesArrayFromView(const std::string& from, const std::string& to, ImageList* arr, const RenderSnapshot& snapshot);
    void loadRotateFrom(const std::string& from, const std::string& to, ImageList& arr);
    void loadRotateFrom(const std::string& from, const std::string& to, ImageList& arr, const RenderSnapshot& snapshot);
    // Starts decoding the shown part's frames of a turn on other cores, for
    // the loadRotateFrom that follows; the decoding overlaps the pauses of the
    // turn being loaded now.
    void prepareRotateFrom(const std::string& from, const std::string& to, const RenderSnapshot& snapshot);
    void removeOldCacheOfImages();
    bool checkFromView(const std::string& from, const std::string& to) const;

    // The worker's running state belongs to the worker alone: a second worker
    // must never start while one still renders, so callers cannot clear it.
    bool launched() const { return m_launched.load(); }
    // The pause holds the frames between two pictures (while the picture is
    // pinched or dragged, and while the settings open over the preparation);
    // a stop request lifts it. Lifting it counts the held threads as running
    // again before it returns.
    bool pause() const { return m_pause.isSet(); }
    void setPause(bool pause) { m_pause.set(pause); }
    bool isExit() const { return m_exitFromCreate.load(); }
    void exitCreater(bool exit);
    bool isMainImages() const { return m_createMainImages.load(); }
    void createMain(bool create) { m_createMainImages.store(create); }

    // A snapshot of the queue (the first element renders next).
    std::vector<std::shared_ptr<TaskObject>> tasksArray() const;
    std::shared_ptr<TaskObject> currentTask() const;
    // Gives the last queued task (or, with an empty queue, the task being
    // rendered) the completion callback; false when no task is left.
    bool setCallbackOnLastTask(const std::weak_ptr<NSObject>& target, std::function<void()> callback);

    // "_temp_img_<master>_<part>_<from>_<to>_<n>.png" in Library/Caches. The
    // part is in the name because each part has its own frames of a turn.
    static std::string cacheFilePath(const std::string& part, const std::string& from, const std::string& to, int n);
    // Frame n of a turn of the current part (main thread).
    static std::string cachedFramePath(const std::string& from, const std::string& to, int n);
    // Blocks until no worker runs; used by the purge and by tests.
    void waitForWorker();

    // One build of the quarter turns at a time: an image preparation holds
    // this for its whole run. It does not own the lock when another build is
    // under way.
    std::unique_lock<std::mutex> claimBuild();
    // Stops the worker and the build under way and waits for both threads to
    // end. Runs when the process exits, before the singletons they use go.
    void stopAndJoin();

    // Called on the worker after each frame it has written to the cache
    // (task, cache index n); lets a caller follow or pace the worker.
    std::function<void(const TaskObject&, int)> onFrameWritten;
    // Called on the rendering thread after each frame of a quarter turn
    // (from, to, frame k), composed or loaded.
    std::function<void(const std::string&, const std::string&, int)> onFrameRendered;

private:
    void abortRendering();
    static std::string currentPartKey();

    mutable std::mutex m_mutex;
    std::condition_variable m_workerEnded;
    // The worker's thread, joined before the next one starts and at exit.
    std::mutex m_threadMutex;
    std::thread m_worker;
    std::mutex m_buildMutex;
    std::deque<std::shared_ptr<TaskObject>> m_tasksArray;
    std::shared_ptr<TaskObject> m_currentTask;

    struct PreparedTurn {
        std::string part;
        std::string from;
        std::string to;
        FramePictures::Prefetch frames;
    };
    std::vector<std::unique_ptr<PreparedTurn>> m_preparedTurns;

    std::atomic<bool> m_launched { false };
    std::atomic<bool> m_exitFromCreate { false };
    BackgroundWork::Pause m_pause;
    std::atomic<bool> m_createMainImages { false };
};
