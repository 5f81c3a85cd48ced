/*
 * Turns changes made to views inside an animation block into layer animations. While a block is
 * open, willChange notes a property's old value before it is overwritten; at commit, start reads
 * the new value from the layer and animates between the two. Open blocks form a stack, and a
 * started block moves to the running list until end takes it off. The end comes through the run
 * loop, after the last layer animation has stopped or, when there was nothing to animate, after a
 * timer.
 */
#include "platform/uikit/UIViewAnimationBlock.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CAAnimationDelegate.h"
#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CAMediaTimingFunction.h"
#include "platform/uikit/UIView.h"

#include <algorithm>

namespace {

// A stack, so that blocks can nest: the last entry is the innermost block and the one that records
// changes.
std::vector<std::shared_ptr<UIViewAnimationBlock>>& openBlocks()
{
    static std::vector<std::shared_ptr<UIViewAnimationBlock>> blocks;
    return blocks;
}

// Started blocks are held here until they end, so their views stay alive.
std::vector<std::shared_ptr<UIViewAnimationBlock>>& runningBlocks()
{
    static std::vector<std::shared_ptr<UIViewAnimationBlock>> blocks;
    return blocks;
}

// Read when a property changes, not at commit: a change recorded while the flag was on still
// animates if it is turned off before the commit.
bool& enabledFlag()
{
    static bool enabled = true;
    return enabled;
}

// The final return serves ease-in-out and also a value matching no enumerator, which runBlock can
// produce because it casts four option bits unchecked.
CAMediaTimingFunctionName timingName(UIViewAnimationCurve curve)
{
    switch (curve) {
    case UIViewAnimationCurveEaseIn: return kCAMediaTimingFunctionEaseIn;
    case UIViewAnimationCurveEaseOut: return kCAMediaTimingFunctionEaseOut;
    case UIViewAnimationCurveLinear: return kCAMediaTimingFunctionLinear;
    case UIViewAnimationCurveEaseInOut: break;
    }
    return kCAMediaTimingFunctionEaseInEaseOut;
}

// Forwards a layer animation's end to its block.
class BlockAnimationDelegate : public CAAnimationDelegate {
public:
    explicit BlockAnimationDelegate(std::shared_ptr<UIViewAnimationBlock> block) : block_(std::move(block)) { }
    void animationDidStop(const std::shared_ptr<CAAnimation>&, bool finished) override
    {
        // Moving the pointer out drops the animation's hold on the block and makes a second call
        // do nothing, so each animation lowers the pending count once at most.
        if (auto block = std::move(block_))
            block->layerAnimationDidStop(finished);
    }

private:
    std::shared_ptr<UIViewAnimationBlock> block_;
};

} // namespace

UIViewAnimationBlock* UIViewAnimationBlock::current()
{
    auto& blocks = openBlocks();
    return blocks.empty() ? nullptr : blocks.back().get();
}

void UIViewAnimationBlock::begin(const std::string& animationID, void* context)
{
    auto block = std::make_shared<UIViewAnimationBlock>();
    block->animationID_ = animationID;
    block->context_ = context;
    // Only the block form takes touches away from the views it animates.
    block->settings_.allowUserInteraction = true;
    openBlocks().push_back(std::move(block));
}

void UIViewAnimationBlock::commit()
{
    auto& blocks = openBlocks();
    if (blocks.empty())
        return;
    // The local pointer keeps the block alive between leaving the stack and entering the running
    // list in start.
    auto block = std::move(blocks.back());
    blocks.pop_back();
    block->start();
}

// Settings are filled in before the animations run because willChange already reads
// beginsFromCurrentState. Blocks opened inside the animations must be committed there too, or the
// commit below would close the wrong one.
void UIViewAnimationBlock::runBlock(double duration, double delay, unsigned options, std::function<void()> animations,
    std::function<void(bool)> completion)
{
    begin({}, nullptr);
    auto* block = current();
    auto& settings = block->settings_;
    settings.duration = duration;
    settings.delay = delay;
    // The curve sits in bits 16 to 19: options of 0x20000 give curve value 2.
    settings.curve = static_cast<UIViewAnimationCurve>((options >> 16) & 0xF);
    settings.beginsFromCurrentState = options & UIViewAnimationOptionBeginFromCurrentState;
    settings.allowUserInteraction = options & UIViewAnimationOptionAllowUserInteraction;
    settings.repeat = options & UIViewAnimationOptionRepeat;
    settings.autoreverse = options & UIViewAnimationOptionAutoreverse;
    block->completion_ = std::move(completion);
    if (animations)
        animations();
    commit();
}

void UIViewAnimationBlock::setAnimationsEnabled(bool enabled) { enabledFlag() = enabled; }
bool UIViewAnimationBlock::animationsEnabled() { return enabledFlag(); }
size_t UIViewAnimationBlock::runningCount() { return runningBlocks().size(); }

// Drops open and running blocks without calling their did-stop handlers or completions.
void UIViewAnimationBlock::discardAll()
{
    openBlocks().clear();
    auto running = std::move(runningBlocks());
    runningBlocks().clear();
    for (auto& block : running) {
        // Set before the animations come off, so that an end posted by their stopping, or a timer
        // already queued, returns early.
        block->ended_ = true;
        // Taking the layer animations off breaks the ring view - layer -
        // animation - block that would otherwise keep them all alive.
        for (auto& change : block->changes_)
            change.view->layer()->removeAllAnimations();
        for (auto& view : block->blockedViews_)
            view->blockedAnimations_--;
        block->blockedViews_.clear();
        block->changes_.clear();
    }
}

// The same string is the value's key path and the animation's key, which lets a later plain change
// find and remove the animation of that property.
const char* UIViewAnimationBlock::keyPath(Property property)
{
    switch (property) {
    case Position: return "position";
    case Bounds: return "bounds";
    case Transform: return "transform";
    case Opacity: return "opacity";
    case BackgroundColor: return "backgroundColor";
    }
    return "";
}

CAValue UIViewAnimationBlock::modelValue(const UIView& view, Property property)
{
    return view.layer()->valueForKeyPath(keyPath(property));
}

CAValue UIViewAnimationBlock::presentationValue(const UIView& view, Property property)
{
    auto shown = view.layer()->presentationLayer();
    return shown ? shown->valueForKeyPath(keyPath(property)) : modelValue(view, property);
}

// Must be called before the layer is changed, since it reads the old value.
void UIViewAnimationBlock::willChange(UIView& view, Property property)
{
    auto* block = current();
    if (!block || !enabledFlag()) {
        // A change without animation shows at once: a running animation of
        // the property is interrupted.
        view.layer()->removeAnimationForKey(keyPath(property));
        return;
    }
    // The first old value wins: opacity going 1, 0.5, 0 within one block animates from 1 to 0.
    for (auto& change : block->changes_)
        if (change.view.get() == &view && change.property == property)
            return;
    // If a linear fade from 1 to 0 is halfway, the shown value is 0.5 while the model already
    // holds 0; this setting picks the 0.5.
    CAValue from = block->settings_.beginsFromCurrentState ? presentationValue(view, property) : modelValue(view, property);
    block->changes_.push_back({ view.self<UIView>(), property, std::move(from) });
}

void UIViewAnimationBlock::start()
{
    auto self = std::static_pointer_cast<UIViewAnimationBlock>(shared_from_this());
    runningBlocks().push_back(self);
    auto& loop = NSRunLoop::mainRunLoop();
    double now = loop.now();

    if (willStart_) {
        loop.dispatchAfter(settings_.delay, [self] {
            if (auto delegate = self->delegate_.lock())
                self->willStart_(*delegate, self->animationID_, self->context_);
        });
    }

    bool animated = settings_.duration > 0;
    for (auto& change : changes_) {
        CALayer& layer = *change.view->layer();
        const char* key = keyPath(change.property);
        // The layer already holds the final value, so it remains in place once the animation is
        // gone.
        CAValue to = modelValue(*change.view, change.property);
        if (!animated || CAValueEqual(change.from, to)) {
            layer.removeAnimationForKey(key);
            continue;
        }
        auto animation = CABasicAnimation::animationWithKeyPath(key);
        animation->setFromValue(change.from);
        animation->setToValue(to);
        animation->setDuration(settings_.duration);
        // Without the backwards fill the layer would show its final value during the delay, then
        // jump back to the start.
        if (settings_.delay > 0) {
            animation->setBeginTime(now + settings_.delay);
            animation->setFillMode(kCAFillModeBackwards);
        }
        animation->setTimingFunction(CAMediaTimingFunction::functionWithName(timingName(settings_.curve)));
        // Such an animation does not run out by itself, so the block ends only when its animations
        // are taken off.
        if (settings_.repeat)
            animation->setRepeatCount(kCARepeatForever);
        animation->setAutoreverses(settings_.autoreverse);
        animation->setDelegate(std::make_shared<BlockAnimationDelegate>(self));
        pending_++;
        layer.addAnimation(animation, key);
        // A view is counted once per block however many of its properties move; overlapping blocks
        // each add one.
        if (!settings_.allowUserInteraction
            && std::find(blockedViews_.begin(), blockedViews_.end(), change.view) == blockedViews_.end()) {
            blockedViews_.push_back(change.view);
            change.view->blockedAnimations_++;
        }
    }
    if (pending_ == 0) {
        // Nothing to show: the block still takes its time, so an empty block
        // serves as a timer and a zero-length one ends on the next turn.
        loop.dispatchAfter(settings_.delay + std::max(0.0, settings_.duration), [self] { self->end(); });
    }
}

void UIViewAnimationBlock::layerAnimationDidStop(bool finished)
{
    // One interrupted animation makes the whole block report unfinished.
    if (!finished)
        allFinished_ = false;
    if (--pending_ > 0)
        return;
    // The end runs on the run loop, never inside the call that interrupted.
    auto self = std::static_pointer_cast<UIViewAnimationBlock>(shared_from_this());
    NSRunLoop::mainRunLoop().post([self] { self->end(); });
}

void UIViewAnimationBlock::end()
{
    if (ended_)
        return;
    ended_ = true;
    // Keeps the block alive through the callbacks and its removal from the running list.
    auto self = std::static_pointer_cast<UIViewAnimationBlock>(shared_from_this());
    // Touches come back before the callbacks run.
    for (auto& view : blockedViews_)
        view->blockedAnimations_--;
    blockedViews_.clear();
    if (didStop_)
        if (auto delegate = delegate_.lock())
            didStop_(*delegate, animationID_, allFinished_, context_);
    if (completion_)
        completion_(allFinished_);
    changes_.clear();
    // Removed by identity after the callbacks, which may have started blocks of their own; until
    // here runningCount still includes this one.
    auto& running = runningBlocks();
    running.erase(std::remove(running.begin(), running.end(), self), running.end());
}
