#pragma once

#include "platform/quartz/CAMediaTimingFunction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CATransactionGroup;

// Groups layer changes. Settings made inside begin/commit apply to the
// implicit animations of that transaction (and of the ones nested in it); a
// completion runs on the main run loop once every animation added inside the
// transaction has stopped, or right after the commit when there was none.
// Changes made outside begin/commit belong to an implicit transaction that
// commits when the main run loop next gets to its posted work. Main thread only.
class CATransaction {
public:
    static void begin();
    static void commit();
    // Commits the implicit transaction now.
    static void flush();

    static bool disableActions();
    static void setDisableActions(bool disable);
    // 0.25 s unless set.
    static double animationDuration();
    static void setAnimationDuration(double duration);
    // Null unless set: implicit animations then use the default curve.
    static CAMediaTimingFunctionRef animationTimingFunction();
    static void setAnimationTimingFunction(CAMediaTimingFunctionRef function);
    static void setCompletionBlock(std::function<void()> completion);

    // For layers: the groups an animation added now belongs to, and the
    // number of the transaction now open (it grows at each implicit commit).
    static std::vector<std::shared_ptr<CATransactionGroup>> openGroups();
    static uint64_t currentTransaction();
    // Opens the implicit transaction when none is open.
    static void touch();
};

// The animations of one transaction that have not yet stopped.
class CATransactionGroup {
public:
    explicit CATransactionGroup(std::function<void()> completion)
        : completion_(std::move(completion))
    {
    }
    void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }
    void animationAdded() { ++running_; }
    void animationStopped();
    void committed();

private:
    void finishIfDone();

    std::function<void()> completion_;
    int running_ { 0 };
    bool committed_ { false };
    bool finished_ { false };
};
