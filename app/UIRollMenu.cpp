/*
 * Runs a menu panel that slides between a closed and an opened frame and reports to a delegate.
 * initWithFrame lays out the items, the arrow and the button that opens the menu; moveAnimated
 * does the sliding, and m_open, which it flips, decides the direction and whether a tap is checked
 * against the controller. update asks the delegate which items are enabled, and itemSelected tells
 * it which was tapped. When the reverse scalpel setting is on, both swap the two layer items, and
 * they have to do so alike.
 */
#include "app/UIRollMenu.h"

#include "app/MainViewController_Pad.h"
#include "content/Store.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/CGPath.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CGRect kEarFrame { { -30, 15 }, { 36, 90 } };
constexpr CGFloat kItemSide = 38;

// The controller asked whether the menu may open or take a tap.
bool controllerBusy(bool countSpin)
{
    // Without a controller nothing counts as busy. A running spin blocks taps on items but not the
    // opening of the menu, hence the parameter.
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return false;
    return main->inQuiz() != 0 || main->busy() || main->loaderIndicatiorVisible() || (countSpin && main->isPlay());
}

}

void UIRollMenu::initWithFrame(CGRect closedFrame, CGRect openedFrame, std::vector<std::string> itemsTitles, std::vector<std::string> itemImages)
{
    UIView::initWithFrame(closedFrame);
    setBackgroundColor(UIColor::clearColor());
    m_closedFrame = closedFrame;
    m_openedFrame = openedFrame;
    m_open = false;
    // Read once, here: a later change of the setting does not reach an existing menu. A missing
    // value, or one other than "true", means no swap.
    m_scalpelReverse = Store::instance()->setting("reverseScalpelSystem").value_or("") == "true";

    m_back = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRect { { -24, 0 }, closedFrame.size });
    m_back->setContentMode(UIViewContentModeCenter);
    m_back->setImage(UIImage::imageNamed("MenuEar.png"));
    addSubview(m_back);

    CGFloat x = 24;
    int row = 0;
    auto self = this->self<UIRollMenu>();
    for (auto& title : itemsTitles) {
        // The picture is found through the first item with the same title, so in A, B, A the third
        // item shows the picture of the first. A title beyond the end of the image list gets no
        // picture.
        auto first = std::find(itemsTitles.begin(), itemsTitles.end(), title) - itemsTitles.begin();
        UIImageRef picture = first < static_cast<long>(itemImages.size()) ? UIImage::imageNamed(itemImages[first]) : nullptr;
        CGRect frame { { std::trunc(x), 48.0 * row + 24 }, { kItemSide, kItemSide } };
        auto item = alloc_init<UIRollMenuItem>(&UIRollMenuItem::initWithImage, picture, title, frame);
        item->addTarget(self, &UIRollMenu::itemSelected, UIControlEventTouchUpInside);
        addSubview(item);
        m_menuItems.push_back(item);
        // A new column starts when another item would not fit. With a height of 200, the items at
        // y 24, 72 and 120 end at 62, 110 and 158; 158 + 50 exceeds 200, so the fourth goes to the
        // top of the column at x 82.
        if (CGRectGetMaxY(frame) + 50 > closedFrame.size.height) {
            x += 58;
            row = 0;
        } else {
            ++row;
        }
    }

    // This button is not made a subview of the menu, so moving or hiding the menu does not carry
    // it along: moveAnimated and setHidden see to it separately.
    m_openControll = UIButton::buttonWithType(UIButtonTypeCustom);
    m_openControll->setFrame(kEarFrame);
    m_openControll->addTarget(self, &UIRollMenu::moveAnimated, UIControlEventTouchUpInside);

    auto earCenter = m_openControll->center();
    m_arrow = alloc_init<UIView>(&UIView::initWithFrame, CGRect { { 0, 0 }, { 8, 20 } });
    // The button's centre is (-12, 60), so the arrow sits at (-11, 60), left of the menu's own
    // edge.
    m_arrow->setCenter({ std::trunc(earCenter.x) + 1, std::trunc(earCenter.y) });
    auto triangle = alloc_init<CAShapeLayer>();
    auto path = CGPathCreateMutable();
    CGPathMoveToPoint(path, nullptr, 0, 0);
    CGPathAddLineToPoint(path, nullptr, 8, 10);
    CGPathAddLineToPoint(path, nullptr, 0, 20);
    CGPathCloseSubpath(path);
    triangle->setPath(path);
    triangle->setStrokeColor(UIColor::darkGrayColor()->CGColor());
    triangle->setFillColor(UIColor::lightGrayColor()->CGColor());
    triangle->setFrame({ { 0, 0 }, { 8, 20 } });
    m_arrow->layer()->addSublayer(triangle);
    addSubview(m_arrow);
    // The triangle is drawn pointing right. Half a turn makes it point left while the menu is
    // closed, and moveAnimated removes the turn on opening.
    m_arrow->setTransform(CGAffineTransformMakeRotation(M_PI));
}

void UIRollMenu::setDelegate(const std::shared_ptr<NSObject>& delegate)
{
    // The items that exist now get the delegate too, so this has to come after initWithFrame.
    m_del = delegate;
    for (auto& item : m_menuItems)
        item->setDelegate(delegate);
}

UIRollMenuDelegate* UIRollMenu::conformingDelegate() const
{
    // Null when the delegate has gone or does not implement the protocol. The plain pointer does
    // not keep the delegate alive, so it is fetched anew for each use and not stored.
    return dynamic_cast<UIRollMenuDelegate*>(m_del.lock().get());
}

void UIRollMenu::moveAnimated()
{
    // Closing is allowed even while the controller is busy; opening is refused with a message.
    if (!m_open && controllerBusy(false)) {
        if (auto main = MainViewController_Pad::fromStore())
            main->showMessageOfDisabledCuts(5);
        return;
    }
    auto* delegate = conformingDelegate();
    if (m_open) {
        if (delegate)
            delegate->rollMenuWillHide(this);
    } else {
        // The wide background is put in before the menu opens and taken out after it has closed,
        // so it is there during the whole slide in both directions.
        m_back->setImage(UIImage::imageNamed("MenuBack.png"));
        if (auto* parent = superview())
            parent->bringSubviewToFront(this);
        if (delegate)
            delegate->rollMenuWillShow(this);
    }
    // The items take no touches during the slide; the completion turns them on again.
    setUserInteractionEnabled(false);
    comeToFront();

    auto self = this->self<UIRollMenu>();
    UIView::animateWithDuration(0.2, 0.05, UIViewAnimationOptionCurveEaseOut, [self] {
        CGFloat before = self->frame().origin.x;
        if (self->m_open) {
            self->setFrame(self->m_closedFrame);
            self->m_arrow->setTransform(CGAffineTransformMakeRotation(M_PI));
        } else {
            self->setFrame(self->m_openedFrame);
            self->m_arrow->setTransform(CGAffineTransformIdentity);
        }
        // The state flips inside the animation block, so the completion reads the new one: open
        // there means the menu has just been shown.
        self->m_open = !self->m_open;
        // The button travels as far as the menu did. If the menu goes from x 480 to 300, the
        // button's centre moves by -180, and closing brings it back by 180.
        CGFloat moved = self->frame().origin.x - before;
        auto ear = self->m_openControll->center();
        self->m_openControll->setCenter({ ear.x + moved, ear.y }); }, [self](bool) {
        auto* delegate = self->conformingDelegate();
        if (self->m_open) {
            if (delegate)
                delegate->rollMenuDidShow(self.get());
        } else {
            self->m_back->setImage(UIImage::imageNamed("MenuEar.png"));
            if (delegate)
                delegate->rollMenuDidHide(self.get());
        }
        self->setUserInteractionEnabled(true);
        self->comeToFront();
    });
}

void UIRollMenu::comeToFront()
{
    if (auto* parent = superview())
        parent->bringSubviewToFront(this);
    // The "Add pin" popover sits over the panel's edge: under the panel its
    // handle could not be dragged out.
    if (auto main = MainViewController_Pad::fromStore(); main && main->menu().get() == this)
        main->bringCustomPinPopoverToFront();
}

void UIRollMenu::update()
{
    auto* delegate = conformingDelegate();
    auto addLayer = NSLocalizedString("Add Layer");
    auto removeLayer = NSLocalizedString("Remove Layer");
    for (auto& item : m_menuItems) {
        auto title = item->title();
        // Without a delegate each item is disabled.
        bool enabled = delegate && delegate->rollMenuShouldEnableItemWithTitle(this, title);
        if (m_scalpelReverse && (title == addLayer || title == removeLayer)) {
            // The two scalpel items trade their rules: each item keeps its place.
            auto other = itemNamed(title == addLayer ? removeLayer : addLayer);
            (other ? other : item)->setEnabled(enabled);
            continue;
        }
        item->setEnabled(enabled);
    }
}

std::vector<std::string> UIRollMenu::itemsEnabled() const
{
    std::vector<std::string> titles;
    for (auto& item : m_menuItems) {
        if (item->isEnabled())
            titles.push_back(item->title());
    }
    return titles;
}

std::shared_ptr<UIRollMenuItem> UIRollMenu::itemNamed(const std::string& title) const
{
    // With equal titles the first item wins, so a later duplicate cannot be reached by name.
    for (auto& item : m_menuItems) {
        if (item->title() == title)
            return item;
    }
    return nullptr;
}

void UIRollMenu::setItemNamed(const std::string& title, bool selected)
{
    if (auto item = itemNamed(title))
        item->setSelected(selected);
}

void UIRollMenu::itemSelected(UIRollMenuItem* item)
{
    if (!item)
        return;
    // An open menu passes taps on even while the controller is busy; the check applies to a closed
    // one.
    if (!m_open && controllerBusy(true))
        return;
    auto* delegate = conformingDelegate();
    if (!delegate)
        return;
    auto title = item->title();
    auto addLayer = NSLocalizedString("Add Layer");
    auto removeLayer = NSLocalizedString("Remove Layer");
    // The counterpart of the swap in update: a tap on "Add Layer" reports the "Remove Layer" item,
    // whose rule decided that the tapped item was enabled. Changing one without the other would
    // let an item act against its enabled state.
    if (m_scalpelReverse && (title == addLayer || title == removeLayer)) {
        if (auto other = itemNamed(title == addLayer ? removeLayer : addLayer))
            item = other.get();
    }
    delegate->rollMenuDidSelectItem(this, item);
}

void UIRollMenu::setHidden(bool hidden)
{
    UIView::setHidden(hidden);
    // The button does not exist until initWithFrame has made it, and this may be called earlier.
    if (m_openControll)
        m_openControll->setHidden(hidden);
}
