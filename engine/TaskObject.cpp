/*
 * Holds one queued turn between two views and posts its completion callback, set beforehand
 * through setTargetForLastTask, to the main run loop.
 */
#include "engine/TaskObject.h"

#include "platform/foundation/NSRunLoop.h"

std::shared_ptr<TaskObject> TaskObject::taskFromView(std::string fromView, std::string toView)
{
    return alloc_init<TaskObject>(&TaskObject::initWithFromView, std::move(fromView), std::move(toView));
}

void TaskObject::initWithFromView(std::string fromView, std::string toView)
{
    m_fromView = std::move(fromView);
    m_toView = std::move(toView);
    m_loadedImages.store(1);
}

void TaskObject::setTargetForLastTask(const std::weak_ptr<NSObject>& target, Callback selector)
{
    m_target = target;
    m_selector = std::move(selector);
}

void TaskObject::makeCallback()
{
    // The lock gives null when no target was set or it has gone, and then nothing is posted.
    auto target = m_target.lock();
    if (!target || !m_selector)
        return;
    // The target rides along so that it lives until the call has run.
    NSRunLoop::mainRunLoop().post([target, selector = m_selector] { selector(); });
}
