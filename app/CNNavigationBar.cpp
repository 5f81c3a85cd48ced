/*
 * Lays the crumbs out in one row and fits the bar's width to it, with m_xStartPosition as the
 * cursor at the row's right end. Adding, removing and shortening raise the flags m_addingItem,
 * m_inRemoving and m_addingEtc, and checkVisibility does nothing while one of them is up. When a
 * drag or an animated scroll ends, checkVisibility runs after a delay and, in a row wider than
 * m_maxSize, shortens crumbs to "..." and narrows the bar. clean opens the row again. The limit is
 * 0 until setMaxSize is called.
 */
#include "app/CNNavigationBar.h"

#include "kit/categories/UIViewFrameOperations.h"
#include "platform/graphics/CGColor.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIViewController.h"

#include <algorithm>
#include <cmath>

namespace {

// UIKit ignores touches on a view while it animates unless this option allows them, so the crumbs
// stay tappable while the bar changes width.
constexpr unsigned kLinearWithInteraction = UIViewAnimationOptionCurveLinear | UIViewAnimationOptionAllowUserInteraction;

int truncated(double value) { return static_cast<int>(value); }

}

void CNNavigationBar::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::blackColor());
    layer()->setBorderColor(UIColor::lightGrayColor()->CGColor());
    layer()->setBorderWidth(0.5);
    layer()->setCornerRadius(5);
    setClipsToBounds(true);

    // The container starts 1 point in and stays 1 point narrower than the bar. Content is
    // therefore sized to the cursor less 1: a cursor of 240 gives a bar of 240 and a container and
    // content of 239, so nothing scrolls.
    m_container = alloc_init<UIScrollView>(&UIScrollView::initWithFrame, CGRect { { 1, 0 }, { frame.size.width - 1, frame.size.height - 1 } });
    m_container->setBackgroundColor(UIColor::blackColor());
    m_container->layer()->setCornerRadius(5);
    m_container->setClipsToBounds(true);
    m_container->setBounces(false);
    m_container->setShowsHorizontalScrollIndicator(false);
    m_container->setShowsVerticalScrollIndicator(false);
    m_container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_container->setDelegate(self<CNNavigationBar>());
    addSubview(m_container);
    m_xStartPosition = 0;
}

// Null when the owner is gone or does not implement the interface. The lock ends with this call,
// so use the pointer at once and do not store it.
CNNavigationBarDelegate* CNNavigationBar::conformingDelegate() const
{
    return dynamic_cast<CNNavigationBarDelegate*>(m_delegate.lock().get());
}

void CNNavigationBar::setOwnerInteraction(bool enabled)
{
    auto owner = m_delegate.lock();
    if (auto* controller = dynamic_cast<UIViewController*>(owner.get()); controller && controller->view())
        controller->view()->setUserInteractionEnabled(enabled);
}

CNNavigationBar::ItemRef CNNavigationBar::prevItemTo(const CNItem* item) const
{
    auto at = std::find_if(m_items.begin(), m_items.end(), [item](auto& i) { return i.get() == item; });
    if (at == m_items.end() || at == m_items.begin())
        return nullptr;
    return *(at - 1);
}

CNNavigationBar::ItemRef CNNavigationBar::nextItemTo(const CNItem* item) const
{
    auto at = std::find_if(m_items.begin(), m_items.end(), [item](auto& i) { return i.get() == item; });
    if (at == m_items.end() || at + 1 == m_items.end())
        return nullptr;
    return *(at + 1);
}

bool CNNavigationBar::isBusy() const
{
    return m_addingItem || m_addingEtc || m_inRemoving || hasRunningAnimations();
}

// The first crumb goes into the bar itself, so it stays put while the others scroll, and it is
// disabled while it is alone. Later crumbs go into the container, behind their neighbours, and
// slide into place.
void CNNavigationBar::addItem(const ItemRef& item)
{
    if (!item)
        return;
    if (auto* delegate = conformingDelegate())
        delegate->willInsertItem(item.get());
    m_addingItem = true;
    auto self = this->self<CNNavigationBar>();
    if (m_items.empty()) {
        item->setFirst(true);
        addSubview(item);
        item->updateSize();
        m_addingItem = false;
        item->setEnabled(false);
    } else {
        auto last = m_items.back();
        last->showArrow();
        item->setFirst(false);
        m_container->insertSubview(item, 0);
        if (!last->isFirst())
            last->hideSubtitle();
        m_lastItem = item;
        item->hideArrowNotAnimated();
        // Read after hideSubtitle, since a crumb can move the cursor through addToStart or
        // changeSize. Crumbs overlap by 2 points: at a cursor of 136, a crumb 100 wide starts at
        // 134 and moves the cursor by 98 to 234, its right end.
        CGFloat x = m_xStartPosition - 2;
        UIView::animateWithDuration(0.2, 0.1, UIViewAnimationOptionCurveLinear, [item, x] { setFrameOriginX(*item, x); }, [self](bool) {
            // The adding state ends with the slide whether or not another
            // animation cut it short: left set, it would stop every later
            // refresh of the last crumb.
            self->m_addingItem = false;
            // The old last crumb's resize laid the row out before this crumb
            // joined it; without a second layout the row and the bar would end
            // where the new crumb begins and it would never show.
            self->updateSize();
            if (self->m_container->contentSize().width > self->m_maxSize)
                self->performSelector(&CNNavigationBar::moveContainerToEnd, 0.1);
            if (!self->m_items.empty())
                self->m_items.front()->setEnabled(true);
        });
    }
    item->setParent(self);
    m_items.push_back(item);
    if (m_items.size() == 1)
        m_lastItem = item;
    m_xStartPosition += truncated(item->width() - 2);
}

// Adds a batch in one animation, without calling willInsertItem. The crumbs are marked as not
// first even in an empty bar, so the home crumb has to come through addItem.
void CNNavigationBar::addItems(const std::vector<ItemRef>& items)
{
    if (items.empty())
        return;
    m_addingItem = true;
    if (!m_items.empty())
        m_items.back()->showArrowNotAnimated();
    auto self = this->self<CNNavigationBar>();
    UIView::animateWithDuration(0.2, 0, UIViewAnimationOptionCurveLinear, [self, items] {
        for (auto& item : items) {
            if (!self->m_items.empty() && !self->m_items.back()->isFirst())
                self->m_items.back()->hideSubtitle();
            item->setFirst(false);
            self->m_container->insertSubview(item, 0);
            self->m_lastItem = item;
            item->setParent(self);
            self->m_items.push_back(item);
            item->updateSizeAtOriginX(static_cast<int16_t>(self->m_xStartPosition - 2));
            self->m_xStartPosition += truncated(item->width() - 2);
        } }, [self](bool) {
        self->m_addingItem = false;
        if (!self->m_items.empty())
            self->m_items.back()->hideArrowNotAnimated();
        self->updateSize();
        self->performSelector(&CNNavigationBar::moveContainerToEnd, 0.23);
        if (!self->m_items.empty())
            self->m_items.front()->setEnabled(true);
    });
}

// Removes the crumbs after the given one. A call during a removal, or with a crumb outside the
// row, is dropped; for the last crumb the row just scrolls to its end and didRemoveItemByTitle is
// not sent.
void CNNavigationBar::removeFromItem(const ItemRef& item)
{
    if (!item || m_inRemoving)
        return;
    auto at = std::find(m_items.begin(), m_items.end(), item);
    if (at == m_items.end())
        return;
    if (at + 1 == m_items.end()) {
        performSelector(&CNNavigationBar::moveContainerToEnd, 0.3);
        return;
    }
    removeAllEtc();
    m_inRemoving = true;
    m_xStartPosition = truncated(item->lastx() - 10);
    m_lastItem = item;
    item->hideArrowNotAnimated();

    auto self = this->self<CNNavigationBar>();
    std::vector<ItemRef> leaving(at + 1, m_items.end());
    float delay = 0;
    // From the last one backwards, each crumb slides until its right end meets that of the crumb
    // before it. With crumbs at 98 to 198 and 196 to 296, the second moves to 98. They leave
    // m_items in the completions, because prevItemTo still needs the whole row here.
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
        auto crumb = *it;
        auto before = prevItemTo(crumb.get());
        CGFloat x = truncated(before->lastx()) - crumb->width();
        UIView::animateWithDuration(0.25, delay, UIViewAnimationOptionCurveLinear, [crumb, x] { setFrameOriginX(*crumb, x); }, [self, crumb](bool) {
            crumb->removeFromSuperview();
            std::erase(self->m_items, crumb);
            if (self->m_items.size() == 1)
                self->m_items.front()->setEnabled(false);
        });
        delay += 0.05f;
    }
    // Replaces the provisional cursor with the end of the crumb that stays. The leaving crumbs are
    // still in m_items, so a size of 2 means a return to the first crumb, whose end then sets the
    // width without the limit.
    UIView::animateWithDuration(0.33, [self] {
        auto last = self->lastItem();
        self->m_xStartPosition = last ? truncated(last->lastx()) : 0;
        auto height = self->frame().size.height;
        self->m_container->setContentSize({ CGFloat(self->m_xStartPosition - 1), height - 2 });
        CGFloat width = self->m_xStartPosition;
        if (self->m_xStartPosition > self->m_maxSize && self->m_items.size() != 2)
            width = self->m_maxSize;
        setFrameWidth(*self, width);
    });
    // Leaves the slides time to end: with two leaving crumbs delay is 0.1, the slides end at 0.3
    // seconds and this runs at 0.5.
    performSelector(&CNNavigationBar::exitFromRemovingState, delay + 0.4);
}

void CNNavigationBar::removeItemsToFirst()
{
    if (!m_items.empty())
        removeFromItem(m_items.front());
}

// The flags fall before the delegate is told, because it may insert crumbs in reply and the main
// controller refuses to do so while inRemoving holds.
void CNNavigationBar::exitFromRemovingState()
{
    m_addingItem = false;
    m_inRemoving = false;
    m_addingEtc = false;
    moveContainerToEnd();
    if (auto* delegate = conformingDelegate(); delegate && !m_items.empty())
        delegate->didRemoveItemByTitle(m_items.back()->title());
}

// Places the crumbs behind a resized one again, starting from its right end. If it now ends at
// 150, the next starts at 148, and a width of 80 takes the cursor to 228.
void CNNavigationBar::changeSize(CNItem* item)
{
    m_xStartPosition = truncated(item->lastx());
    auto self = this->self<CNNavigationBar>();
    CNItem* from = item;
    UIView::animateWithDuration(0.4, 0, kLinearWithInteraction, [self, from] {
        bool after = false;
        for (auto& crumb : self->m_items) {
            if (after) {
                setFrameOriginX(*crumb, self->m_xStartPosition - 2);
                self->m_xStartPosition += truncated(crumb->width() - 2);
            }
            if (crumb.get() == from)
                after = true;
        }
        self->updateSize();
    }, nullptr);
}

// Below the limit the bar is as wide as the row. With three or more crumbs at or past the limit
// the width is left to checkVisibility.
void CNNavigationBar::updateSize()
{
    for (auto& crumb : m_items) {
        if (!crumb->isFirst())
            normalize(*crumb);
    }
    m_container->setContentSize({ CGFloat(m_xStartPosition - 1), frame().size.height - 2 });
    if (m_xStartPosition < m_maxSize)
        animateWidth(m_xStartPosition, 0.2, nullptr);
    else if (m_items.size() < 3 && frame().size.width < m_maxSize)
        // A row this short is never shortened to "...": the bar opens to its
        // widest and the row scrolls, or the last crumb would stay out of sight.
        animateWidth(m_maxSize, 0.2, nullptr);
}

void CNNavigationBar::animateWidth(CGFloat width, double duration, std::function<void()> done)
{
    auto self = this->self<CNNavigationBar>();
    UIView::animateWithDuration(duration, 0, kLinearWithInteraction, [self, width] { setFrameWidth(*self, width); }, [done](bool) {
        if (done)
            done();
    });
}

void CNNavigationBar::moveContainerToEnd()
{
    CGFloat x = m_container->contentSize().width - m_container->frame().size.width;
    // A scroll to where the row already is ends no scrolling animation on
    // the phone; reported as one, it would start the shortening again and
    // the bar would never rest.
    if (m_container->contentOffset().x == x)
        return;
    m_container->setContentOffset({ x, 0 }, true);
}

// The search goes on after a match, so where crumbs overlap the later one wins: with frames 0 to
// 100 and 98 to 198, x 99 gives the second.
CNNavigationBar::ItemRef CNNavigationBar::itemContaining(CGPoint point, bool skipFirst) const
{
    ItemRef found;
    for (auto& crumb : m_items) {
        if (skipFirst && crumb->isFirst())
            continue;
        if (CGRectContainsPoint(crumb->frame(), point))
            found = crumb;
    }
    return found;
}

void CNNavigationBar::checkVisibility()
{
    if (m_inRemoving || m_addingItem || m_addingEtc)
        return;
    if (m_items.empty())
        return;
    int f = truncated(m_items.front()->width());
    int m = m_maxSize;
    CGFloat cw = m_container->contentSize().width;
    CGFloat o = m_container->contentOffset().x;
    // The code below relies on at least three crumbs, as it takes the second one and the one
    // before the last by index.
    if (cw <= m || m_items.size() < 3) {
        removeAllEtc();
        return;
    }
    auto self = this->self<CNNavigationBar>();
    // The part of the row past the right edge of the widest bar. A cursor of 500, a limit of 300
    // and an offset of 150 hide 50 points, so a last crumb wider than 50 is partly in view.
    int hidden = m_xStartPosition - truncated(o + m);
    auto last = m_items.back();
    if (last->width() > hidden) {
        auto prev = m_items[m_items.size() - 2];
        m_addingEtc = true;
        // The row from the start of prev to its end, with prev counted as 28 points. Content of
        // 499 and prev at 250, 150 wide, give 499 - 250 - 122 = 127; with a home crumb of 40 the
        // bar becomes 177 wide.
        int w = truncated(cw - prev->startx() - (prev->width() - 28));
        prev->showShortEtcAtRight(true);
        // A last crumb wider than the room left would take the bar past its
        // widest, off the screen's edge; the row scrolls instead.
        animateWidth(std::min(f + w + 10, m), 0.35, [self] {
            if (!self->m_inDraging)
                self->moveContainerToEnd();
            self->m_addingEtc = false;
        });
        // Clearing the flag also lets the completion above scroll again, once the bar has its new
        // width.
        if (m_inDraging) {
            m_inDraging = false;
            moveContainerToEnd();
        }
        return;
    }
    auto h = itemContaining({ f + o, 1 }, true);
    if (o < 0.1)
        h = m_items[1];
    if (!h)
        return;
    if (h == m_items[1]) {
        m_container->setContentOffset({ 0, 0 }, true);
        // The crumb 28 points before the widest right edge is shortened and the bar cut to 29
        // points of it: under a limit of 300, a crumb starting at 200 gives a bar of 229.
        auto e = itemContaining({ CGFloat(m - 28), 2 }, false);
        if (!e)
            return;
        m_addingEtc = true;
        e->showShortEtcAtRight(false);
        int w = truncated(e->startx() + 29);
        // Without a width animation nothing would end the rearrangement and
        // the bar would stay busy until the next removal.
        if (w > m / 2)
            animateWidth(w, 0.35, [self] { self->m_addingEtc = false; });
        else
            m_addingEtc = false;
        return;
    }
    m_addingEtc = true;
    // Leaves 34 points of h showing beside the home crumb: with h from 150 to 250 and a home crumb
    // of 40, the offset is 176 and h ends at 74.
    m_container->setContentOffset({ h->startx() + h->width() - f - 34, 0 }, true);
    auto n = itemContaining({ o + f + m, 2 }, false);
    if (n == last || !n) {
        moveContainerToEnd();
        m_addingEtc = false;
        return;
    }
    h->showShortEtcAtRight(true);
    n->showShortEtcAtRight(false);
    int w = truncated(n->startx() + 29 - m_container->contentOffset().x);
    if (w > m / 2)
        animateWidth(w, 0.2, [self] { self->m_addingEtc = false; });
    else
        m_addingEtc = false;
}

void CNNavigationBar::removeAllEtc()
{
    for (auto& crumb : m_items) {
        if (!crumb->hiddenEtc())
            crumb->hideShortEtc();
    }
}

// The bar opens to its widest first and the full texts return in the completion, when there is
// room for them.
void CNNavigationBar::clean()
{
    if (m_container->contentSize().width <= m_maxSize)
        return;
    auto self = this->self<CNNavigationBar>();
    animateWidth(m_maxSize, 0.25, [self] { self->removeAllEtc(); });
}

// A tap on a shortened crumb selects nothing; it unfolds the row and scrolls to the start if the
// "..." is at the right, otherwise to the end.
void CNNavigationBar::touchAction(CNItem* item)
{
    if (!item->hiddenEtc()) {
        bool right = item->rightEtc();
        clean();
        if (!right) {
            moveContainerToEnd();
        } else {
            m_inDraging = true;
            m_container->setContentOffset({ 0, 0 }, true);
        }
        return;
    }
    auto* delegate = conformingDelegate();
    if (!delegate)
        return;
    for (auto& crumb : m_items) {
        if (crumb.get() == item) {
            delegate->selectItem(crumb);
            return;
        }
    }
}

void CNNavigationBar::scrollViewWillBeginDragging(UIScrollView*)
{
    m_startDragForClean = true;
    m_inDraging = true;
    setOwnerInteraction(false);
}

// Acts on the first movement of a drag, so later movements do not start the width animation again.
void CNNavigationBar::scrollViewDidScroll(UIScrollView*)
{
    if (!m_startDragForClean)
        return;
    clean();
    m_startDragForClean = false;
}

void CNNavigationBar::scrollViewDidEndDragging(UIScrollView*, bool)
{
    setOwnerInteraction(true);
    clean();
    performSelector(&CNNavigationBar::checkVisibility, 1.2);
}

// m_inDraging stays up until checkVisibility finds the last crumb in view, so the longer wait
// applies until then.
void CNNavigationBar::scrollViewDidEndScrollingAnimation(UIScrollView*)
{
    performSelector(&CNNavigationBar::checkVisibility, m_inDraging ? 1.2 : 0.2);
}
