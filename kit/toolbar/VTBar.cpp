/*
 * Keeps an ordered list of tiles and gives the bar and its tiles frames worked out from the tile
 * count and the superview's size. Inserting adds the tile to the list at once, lays the column
 * out, then brings the tile in. Removing runs the other way: the tile animates out while still
 * listed, and finishRemoval drops it and closes the gap when the animation ends. Order and
 * vertical position come from items_, while a tile's x is left to the insert and remove steps.
 */
#include "kit/toolbar/VTBar.h"

#include <algorithm>
#include <cmath>

#include "kit/toolbar/VTBarItem.h"
#include "platform/graphics/UIImage.h"

namespace {

constexpr CGFloat kTileWidth = 65;
constexpr CGFloat kTileHeight = 57;
constexpr CGFloat kTilePitch = 77;
constexpr CGFloat kRightMargin = 80;
constexpr CGFloat kSlideOffset = 100;
constexpr double kDuration = 0.4;

}

void VTBar::initWithItemsTitles(const std::vector<std::string>& titles, const std::vector<std::string>& imageNames)
{
    init();
    methodOfInsertRemoveItem_ = kVTBarInsertRemoveFade;
    for (size_t i = 0; i < titles.size(); ++i) {
        UIImageRef image = i < imageNames.size() ? UIImage::imageNamed(imageNames[i]) : nullptr;
        auto item = alloc_init<VTBarItem>(&VTBarItem::initWithTitle, titles[i], image);
        // The type starts as the index but stays put when later inserts and removals shift the
        // tile.
        item->setType(static_cast<int32_t>(i));
        insertItem(item, static_cast<int32_t>(i), false);
    }
    setMultipleTouchEnabled(false);
}

void VTBar::insertItem(const std::shared_ptr<VTBarItem>& item, int32_t index, bool animated)
{
    if (!item || index < 0 || index > numberOfItems())
        return;
    double duration = animated ? kDuration : 0;
    addSubview(item);
    // Listed before the layout below, so the column is measured with the new tile in it.
    items_.insert(items_.begin() + index, item);
    item->setOwner(self<VTBar>());
    CGRect frame = item->frame();

    if (methodOfInsertRemoveItem_ == kVTBarInsertRemoveFade) {
        item->setAlpha(0);
        item->setFrame(CGRectMake(0, frame.origin.y, frame.size.width, frame.size.height));
        adjustmentFrameWithAnimation(animated);
        // The second argument is the delay: an animated tile waits 0.4 s while the others make
        // room, then fades in for another 0.4 s.
        UIView::animateWithDuration(duration, duration, UIViewAnimationOptionCurveEaseInOut, [item] { item->setAlpha(1); }, nullptr);
    } else if (methodOfInsertRemoveItem_ == kVTBarInsertRemoveSlide) {
        item->setAlpha(1);
        item->setFrame(CGRectMake(kSlideOffset, frame.origin.y, frame.size.width, frame.size.height));
        // layOut keeps a tile's x, so the new tile takes its slot's y while still 100 points to
        // the side.
        adjustmentFrameWithAnimation(animated);
        UIView::animateWithDuration(duration, duration, UIViewAnimationOptionCurveEaseInOut, [item] {
            CGRect placed = item->frame();
            placed.origin.x = 0;
            item->setFrame(placed);
        }, nullptr);
    }
}

void VTBar::removeItemAtIndex(int32_t index, bool animated)
{
    if (index < 0 || index >= numberOfItems())
        return;
    auto item = items_[static_cast<size_t>(index)];
    if (std::find(leaving_.begin(), leaving_.end(), item.get()) != leaving_.end())
        return;
    double duration = animated ? kDuration : 0;
    std::function<void()> leave;
    if (methodOfInsertRemoveItem_ == kVTBarInsertRemoveFade) {
        leave = [item] { item->setAlpha(0); };
    } else if (methodOfInsertRemoveItem_ == kVTBarInsertRemoveSlide) {
        leave = [item] {
            CGRect shifted = item->frame();
            shifted.origin.x = kSlideOffset;
            item->setFrame(shifted);
        };
    } else {
        return;
    }
    // A bare pointer is enough for this list: the completion below holds the tile until
    // finishRemoval takes it off.
    leaving_.push_back(item.get());
    auto bar = self<VTBar>();
    // The tile is named, not its index: tiles inserted or removed meanwhile
    // move it. An interrupted animation (another layout moving the tile)
    // still ends the removal, or the tile would stay behind half gone.
    UIView::animateWithDuration(duration, 0, UIViewAnimationOptionCurveEaseInOut, leave,
        [bar, item, animated](bool) { bar->finishRemoval(item, animated); });
}

void VTBar::finishRemoval(const std::shared_ptr<VTBarItem>& item, bool animated)
{
    leaving_.erase(std::remove(leaving_.begin(), leaving_.end(), item.get()), leaving_.end());
    auto at = std::find(items_.begin(), items_.end(), item);
    if (at == items_.end())
        return;
    item->removeFromSuperview();
    items_.erase(at);
    // The tiles below move up only now, since a leaving tile still counts in the layout.
    adjustmentFrameWithAnimation(animated);
}

bool VTBar::pointInside(CGPoint point, UIEvent* event)
{
    return !items_.empty() && UIView::pointInside(point, event);
}

void VTBar::enableItem(bool enable, int32_t index)
{
    if (index >= 0 && index < numberOfItems())
        items_[static_cast<size_t>(index)]->setEnabled(enable);
}

void VTBar::layOut(CGFloat width, CGFloat height)
{
    // The last tile has no gap under it. Three tiles give 77 * 3 - 20 = 211; in a height of 480
    // that puts y at 134.5, cut to 134.
    CGFloat barHeight = kTilePitch * numberOfItems() - 20;
    // Whole points, and a halving that truncates toward zero.
    CGFloat y = std::trunc((std::trunc(height) - barHeight) / 2);
    setFrame(CGRectMake(std::trunc(width) - kRightMargin, y, kTileWidth, barHeight));
    for (size_t i = 0; i < items_.size(); ++i) {
        CGFloat x = items_[i]->frame().origin.x;
        items_[i]->setFrame(CGRectMake(x, kTilePitch * CGFloat(i), kTileWidth, kTileHeight));
    }
}

void VTBar::updatePosition(bool unswapped)
{
    // Without a superview the room is zero and the bar lands at x = -80, so it needs another
    // layout once it has one.
    CGSize room = superview() ? superview()->bounds().size : CGSizeZero;
    if (unswapped)
        layOut(room.width, room.height);
    else
        layOut(room.height, room.width);
}

void VTBar::adjustmentFrameWithAnimation(bool animated)
{
    auto bar = self<VTBar>();
    UIView::animateWithDuration(animated ? kDuration : 0, 0, UIViewAnimationOptionCurveLinear, [bar] {
        CGSize room = bar->superview() ? bar->superview()->bounds().size : CGSizeZero;
        bar->layOut(room.width, room.height);
    }, nullptr);
}
