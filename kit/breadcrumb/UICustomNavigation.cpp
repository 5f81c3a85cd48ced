/*
 * Keeps the ordered list of crumbs, with the home item at index 0 and the title items after it,
 * and answers lookups on that list. Adding builds an item and gives it its node; the item's own
 * notice then brings about the layout. Removal runs the same way: the item leaves its superview,
 * and its notice takes it off the list and starts the narrowing. Title items live in the scroll
 * container, so their x counts from the container's left edge, not the bar's. initWithFrame must
 * run first, because several methods use the front or back of the list unchecked.
 */
#include "kit/breadcrumb/UICustomNavigation.h"

#include <algorithm>

#include "content/XMLNode.h"
#include "kit/breadcrumb/UICNavItem.h"
#include "kit/categories/UIViewFrameOperations.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIScrollView.h"

namespace {

constexpr CGFloat kArrowWidth = 8;
constexpr CGFloat kTitleLabelOffset = -2;

}

void UICustomNavigation::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    layer()->setBorderWidth(0.5);
    layer()->setBorderColor(UIColor::lightGrayColor()->CGColor());
    layer()->setBackgroundColor(UIColor::blackColor()->CGColor());
    layer()->setCornerRadius(5);
    items_.reserve(1);
    forDelete_.reserve(1);

    // Starts with no width just past the home item, which fills the whole initial frame.
    container_ = alloc_init<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(frame.size.width, 0, 0, frame.size.height));
    container_->setIndicatorStyle(UIScrollViewIndicatorStyleDefault);
    container_->setShowsVerticalScrollIndicator(false);
    container_->setShowsHorizontalScrollIndicator(false);
    container_->setBackgroundColor(UIColor::clearColor());
    container_->setAutoresizesSubviews(false);
    addSubview(container_);

    auto home = alloc<UICNavItem>();
    home->initWithFrame(CGRectMake(0, 0, frame.size.width, frame.size.height), UICNavItemTypeHome);
    addSubview(home);
    items_.push_back(home);
    // The item keeps its delegate weakly, so the bar and its items form no ownership cycle.
    home->setDelegate(self<UICustomNavigation>());
    home->setArrowWidth(kArrowWidth);
}

void UICustomNavigation::updateSize()
{
    // Without a superview the room counts as 0. In a superview 320 wide with the bar at x 10,
    // maxWidth_ becomes 310.
    CGFloat room = superview() ? superview()->frame().size.width : 0;
    maxWidth_ = room - originX(*this);
    setFrameWidth(*container_, wigth(*this) - originX(*container_));
}

void UICustomNavigation::addItemWithObject(const std::shared_ptr<XMLNode>& node)
{
    // A node equal to one already held, the home item's included, adds nothing. A null node
    // matches none and still gets an item.
    for (auto& item : items_) {
        auto held = item->object();
        if (held && node && held->isEqual(*node))
            return;
    }
    CGFloat x = 0;
    if (items_.size() > 1) {
        auto last = lastItem();
        x = originX(*last) + wigth(*last);
    }
    auto item = alloc<UICNavItem>();
    item->initWithFrame(CGRectMake(x, 0, 0, height(*this)), UICNavItemTypeTitle);
    item->setDelegate(self<UICustomNavigation>());
    item->setArrowWidth(kArrowWidth);
    // Must come before setObject: itemWantToChangeSize ignores an item that is not the last on the
    // list.
    items_.push_back(item);
    container_->addSubview(item);
    item->setLabelOffsetX(kTitleLabelOffset);
    // Being the last item now, it takes the view name and asks for a layout.
    item->setObject(node);
}

void UICustomNavigation::setLastItemTitle(const std::string& title)
{
    lastItem()->setTitle(title);
}

void UICustomNavigation::setFirstItemObject(const std::shared_ptr<XMLNode>& node)
{
    mainItem()->setObject(node);
}

void UICustomNavigation::setEnabled(bool enabled)
{
    for (auto& item : items_)
        item->setEnabled(enabled);
    setAlpha(enabled ? 1.0 : 0.6);
}

void UICustomNavigation::removeLastItem()
{
    if (items_.size() <= 1)
        return;
    // This reference keeps the item alive while its own notice erases it from items_.
    auto last = lastItem();
    last->removeFromSuperview();
    // An item whose notice did not reach the bar (its delegate changed) must
    // not stay listed once it has left the screen.
    if (lastItem() == last)
        items_.pop_back();
}

void UICustomNavigation::removeItemsFrom(const UICNavItem* item)
{
    // With four items and `item` at index 1, 4 - 1 - 1 = 2 are removed. The home item's index 0
    // clears the whole trail.
    long at = indexOf(item);
    if (at < 0)
        return;
    // Counted first: each removal shortens the list.
    for (long left = count() - 1 - at; left > 0; --left)
        removeLastItem();
}

void UICustomNavigation::removeItems()
{
    // The flag is tested once, before the loop: the first removal sets deleting_ itself, so a test
    // on each pass would stop after one item.
    if (deleting_ || items_.size() <= 1)
        return;
    while (items_.size() > 1)
        removeLastItem();
}

long UICustomNavigation::indexOf(const UICNavItem* item) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return long(i);
    return -1;
}

UICustomNavigation::ItemRef UICustomNavigation::mainItem() const { return items_.front(); }

UICustomNavigation::ItemRef UICustomNavigation::firstItem() const
{
    return items_.size() > 1 ? items_[1] : nullptr;
}

UICustomNavigation::ItemRef UICustomNavigation::lastItem() const { return items_.back(); }

UICustomNavigation::ItemRef UICustomNavigation::itemAtIndex(int16_t index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return items_[size_t(index)];
}

UICustomNavigation::ItemRef UICustomNavigation::prevItemTo(const UICNavItem* item) const
{
    long at = indexOf(item);
    // An item not on the bar gets the last item as its answer; only the home item gets null.
    if (at < 0)
        return lastItem();
    return at == 0 ? nullptr : items_[size_t(at - 1)];
}

UICustomNavigation::ItemRef UICustomNavigation::nextItemTo(const UICNavItem* item) const
{
    long at = indexOf(item);
    // The last item is its own successor here, so a walk forward cannot wait for null.
    if (at < 0 || at + 1 >= count())
        return lastItem();
    return items_[size_t(at + 1)];
}

UICustomNavigation::ItemRef UICustomNavigation::itemNamed(const std::string& name) const
{
    for (auto& item : items_)
        if (item->title() == name)
            return item;
    return nullptr;
}

bool UICustomNavigation::isset(const std::shared_ptr<XMLNode>& node) const
{
    if (!node)
        return false;
    // Climbs two parents from the notLayer() node; if the chain ends sooner, the answer is false.
    std::shared_ptr<XMLNode> part = node->notLayer();
    for (int step = 0; part && step < 2; ++step)
        part = part->parent();
    if (!part)
        return false;
    for (auto& item : items_) {
        auto held = item->object();
        if (!held)
            continue;
        auto heldPart = held->notLayer();
        if (heldPart && heldPart->isEqual(*part))
            return true;
    }
    return false;
}

CGFloat UICustomNavigation::widthForView() const
{
    CGFloat sum = 0;
    for (auto& item : items_)
        sum += wigth(*item);
    return sum;
}

void UICustomNavigation::sortItemsOrigin()
{
    if (items_.size() < 3)
        return;
    // Goes left to right because each x builds on the one just set: widths 50 and 30 from x 0 put
    // the next items at 50 and 80.
    for (size_t i = 1; i + 1 < items_.size(); ++i)
        setFrameOriginX(*items_[i + 1], originX(*items_[i]) + wigth(*items_[i]));
}

void UICustomNavigation::itemSelected(UICNavItem* item)
{
    // A tap on a shrunk item only unfolds the trail; the delegate hears nothing of it.
    if (item->isDotted()) {
        expand();
        return;
    }
    auto delegate = delegate_.lock();
    if (auto* chooser = dynamic_cast<UICustomNavigationDelegate*>(delegate.get()))
        chooser->selectItem(item);
}

bool UICustomNavigation::itemShouldInsertSubtitle(UICNavItem* item)
{
    // Once a new item is listed, its predecessor gets false here, so the predecessor's update()
    // drops the view name.
    return item == lastItem().get();
}
