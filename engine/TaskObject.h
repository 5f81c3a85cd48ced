#pragma once

#include "platform/foundation/NSObject.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// One queued render of the in-between frames from one view to another. The
// worker renders it in the background; when it is done, the callback (if the
// target still lives) runs on the main thread.
struct RenderSnapshot;

class TaskObject : public NSObject {
public:
    static std::shared_ptr<TaskObject> taskFromView(std::string fromView, std::string toView);
    void initWithFromView(std::string fromView, std::string toView);

    // The completion callback: a member of the target, bound weakly.
    using Callback = std::function<void()>;
    void setTargetForLastTask(const std::weak_ptr<NSObject>& target, Callback selector);
    void makeCallback();

    const std::string& fromView() const { return m_fromView; }
    const std::string& toView() const { return m_toView; }
    // The model as it was when the task was queued; the worker renders from it.
    const std::shared_ptr<const RenderSnapshot>& snapshot() const { return m_snapshot; }
    void setSnapshot(std::shared_ptr<const RenderSnapshot> snapshot) { m_snapshot = std::move(snapshot); }
    int loadedImages() const { return m_loadedImages.load(); }
    void setLoadedImages(int loadedImages) { m_loadedImages.store(loadedImages); }

private:
    std::string m_fromView;
    std::string m_toView;
    std::shared_ptr<const RenderSnapshot> m_snapshot;
    // Raised by the worker, read by whoever asks: kept atomic.
    std::atomic<int> m_loadedImages { 1 };
    std::weak_ptr<NSObject> m_target;
    Callback m_selector;
};
