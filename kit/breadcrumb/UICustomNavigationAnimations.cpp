// The animated layouts of the breadcrumb bar: around a new last item, the
// expansion, the narrowing after removals and the deferred clean-up. Each
// makes its changes at once, inside one linear view animation, so the items
// and frames hold their new values when the call returns.

#include "kit/breadcrumb/UICustomNavigation.h"

#include <algorithm>

#include "kit/breadcrumb/UICNavItem.h"
#include "kit/categories/UIViewFrameOperations.h"
#include "platform/uikit/UIScrollView.h"

namespace {

constexpr double kLayoutDuration = 0.25;
constexpr double kCleanStepDuration = 0.2;
constexpr double kCleanPause = 0.1;
// Whole items are hidden only from the home item and three title items on.
constexpr int64_t kItemsBeforeHiding = 4;

void setFrameRect(UIView& view, CGFloat x, CGFloat y, CGFloat width, CGFloat height)
{
    view.setFrame(CGRectMake(x, y, width, height));
}

}

void UICustomNavigation::itemWantToChangeSize(UICNavItem* item)
{
    if (!item || item != lastItem().get() || item == mainItem().get() || expanding_ || deleting_)
        return;
    auto bar = self<UICustomNavigation>();
    auto t = item->self<UICNavItem>();
    setUserInteractionEnabled(false);
    auto p = prevItemTo(item);
    p->update();
    CGRect frame = t->frame();
    CGFloat n = frame.size.width + originX(*p) + wigth(*p) + originX(*container_);
    bool overflow = n > maxWidth_;
    UIView::animateWithDuration(kLayoutDuration, 0, UIViewAnimationOptionCurveLinear, [bar, t, p, frame, n, overflow] {
        if (overflow)
            bar->layOutOverflow(*t, *p, frame, n);
        else
            bar->layOutFitting(*t, *p, frame);
    }, [bar](bool) { bar->setUserInteractionEnabled(true); });
}

void UICustomNavigation::layOutFitting(UICNavItem& t, UICNavItem& p, CGRect frame)
{
    p.setArrowVisible(true);
    bool afterHome = &p == mainItem().get();
    CGFloat x = afterHome ? frame.origin.x : originX(p) + wigth(p);
    setFrameRect(t, x, frame.origin.y, frame.size.width, frame.size.height);
    setEnabled(true);
    for (size_t i = 0; i + 1 < items_.size(); ++i)
        items_[i]->setArrowVisible(true);
    setFrameRect(*container_, wigth(*mainItem()), originY(*container_), originX(t) + wigth(t), height(*container_));
    setFrameWidth(*this, originX(*container_) + wigth(*container_));
}

void UICustomNavigation::layOutOverflow(UICNavItem& t, UICNavItem& p, CGRect frame, CGFloat n)
{
    const CGFloat w = frame.size.width;
    t.setArrowVisible(false);
    p.setArrowVisible(true);

    // Collapse the older items to their dots, oldest first, until t fits.
    long last = indexOf(&p);
    CGFloat saved = 0;
    for (long i = 1; i <= last; ++i) {
        UICNavItem& item = *items_[size_t(i)];
        CGFloat full = wigth(item);
        item.showDots(true);
        setFrameWidth(item, item.dotsSize());
        if (&item == &p)
            break;
        saved += full - item.dotsSize();
        if (n - saved < maxWidth_)
            break;
    }
    sortItemsOrigin();

    // Still too wide: hide whole items.
    n = w + originX(p) + wigth(p) + originX(*container_);
    if (n > maxWidth_ && count() >= kItemsBeforeHiding) {
        CGFloat hidden = 0;
        for (size_t i = 1; i < items_.size(); ++i) {
            UICNavItem& item = *items_[i];
            if (&item == &p || &item == &t)
                continue;
            if (w + originX(p) + wigth(p) + originX(*container_) - hidden < maxWidth_)
                continue;
            CGFloat width = wigth(item);
            for (size_t j = i + 1; j < items_.size(); ++j)
                setFrameOriginX(*items_[j], originX(*items_[j]) - width);
            hidden += width;
            item.setArrowVisible(false);
            setFrameWidth(item, 0);
        }
        if (hidden != 0)
            sortItemsOrigin();
    }

    bool afterHome = &p == mainItem().get();
    setFrameRect(t, afterHome ? 0 : originX(p) + wigth(p), frame.origin.y, w, frame.size.height);
    setFrameRect(*container_, originX(*container_), originY(*container_), originX(t) + w, height(*container_));
    setFrameWidth(*this, originX(*container_) + wigth(*container_));
}

void UICustomNavigation::expand()
{
    if (expanding_)
        return;
    expanding_ = true;
    setUserInteractionEnabled(false);
    auto bar = self<UICustomNavigation>();
    UIView::animateWithDuration(kLayoutDuration, 0, UIViewAnimationOptionCurveLinear, [bar] {
        setFrameWidth(*bar, bar->maxWidth_);
        auto& items = bar->items_;
        if (items.size() >= 3) {
            for (size_t i = 1; i + 1 < items.size(); ++i) {
                UICNavItem& item = *items[i];
                item.setArrowVisible(true);
                item.showDots(false);
                item.update();
                setFrameOriginX(*items[i + 1], originX(item) + wigth(item) + 1);
            }
        }
        UIScrollView& container = *bar->container_;
        auto last = bar->lastItem();
        container.setContentSize(CGSizeMake(originX(*last) + wigth(*last), height(container)));
        CGFloat homeWidth = wigth(*bar->mainItem());
        setFrameRect(container, homeWidth, originY(container), wigth(*bar) - homeWidth, height(container));
    }, [bar](bool) {
        UIScrollView& container = *bar->container_;
        container.setContentOffset(CGPointMake(container.contentSize().width - wigth(container), 0), true);
        bar->expanding_ = false;
        bar->setUserInteractionEnabled(true);
    });
}

void UICustomNavigation::itemWillRemove(UICNavItem* item)
{
    long at = indexOf(item);
    // The home item stays listed for the bar's whole life.
    if (at <= 0)
        return;
    // Every removal leaves the list at once, also during a running
    // narrowing: the list must hold exactly the items on screen.
    items_.erase(items_.begin() + at);
    narrowAfterRemoval(narrowingRuns_);
}

void UICustomNavigation::narrowToItems()
{
    lastItem()->setArrowVisible(false);
    if (items_.size() == 1)
        setEnabled(false);
    setFrameWidth(*this, widthForView());
    setFrameWidth(*container_, wigth(*this) - wigth(*mainItem()));
}

void UICustomNavigation::narrowAfterRemoval(bool fromCurrentState)
{
    deleting_ = true;
    narrowingRuns_ = true;
    unsigned generation = ++narrowing_;
    auto bar = self<UICustomNavigation>();
    unsigned options = UIViewAnimationOptionCurveLinear;
    // Taking over a running narrowing: go on from what shows now.
    if (fromCurrentState)
        options |= UIViewAnimationOptionBeginFromCurrentState;
    UIView::animateWithDuration(kLayoutDuration, 0, options, [bar] { bar->narrowToItems(); }, [bar, generation](bool) {
        // A later narrowing took over this one's animation and its end.
        if (generation != bar->narrowing_)
            return;
        bar->narrowingRuns_ = false;
        bar->deleting_ = false;
        if (bar->items_.size() > 1) {
            // A snapshot: relabelling the last item lays the bar out again.
            auto items = bar->items_;
            for (auto& item : items)
                item->update();
        }
    });
}

void UICustomNavigation::clean()
{
    if (forDelete_.empty())
        return;
    deleting_ = true;
    setUserInteractionEnabled(false);
    auto bar = self<UICustomNavigation>();
    UIViewRef entry = forDelete_.back();
    UIView::animateWithDuration(kCleanStepDuration, 0, UIViewAnimationOptionCurveLinear, [entry] { setFrameWidth(*entry, 0); },
        [bar, entry](bool) {
            // The shrunk entry is done with; leaving it listed would repeat
            // the clean-up for ever.
            auto& list = bar->forDelete_;
            list.erase(std::remove(list.begin(), list.end(), entry), list.end());
            if (entry->superview())
                entry->removeFromSuperview();
            if (!list.empty()) {
                bar->performSelector(&UICustomNavigation::clean, kCleanPause);
                return;
            }
            bar->deleting_ = false;
            bar->setUserInteractionEnabled(true);
        });
}
