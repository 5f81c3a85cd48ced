/*
 * Draws one tool tile, an icon over a caption, and turns a press on it into the owning bar's
 * action. While pressed, the tile holds the main screen's touches off through a count shared by
 * the tiles; release, cancel, leaving the window and destruction give the hold back. The look
 * follows the highlighted, selected and enabled states plus ignoreUnselect_, which keeps the
 * highlight on after the button itself would drop it. Icons are tinted from the untouched picture
 * in etalonImage_.
 */
#include "kit/toolbar/VTBarItem.h"

#include "content/MainControllerLink.h"
#include "content/Store.h"
#include "kit/toolbar/VTBar.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIViewController.h"

namespace {

// Must match the tile width the bar lays out with, or the icon and caption sit off centre.
constexpr CGFloat kTileWidth = 65;

UIColorRef rgb(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return UIColor::colorWithRed(red / 255, green / 255, blue / 255, alpha);
}

UIColorRef normalBackground() { return rgb(40, 39, 39, 0.9); }
UIColorRef highlightedBackground() { return rgb(0, 0, 0, 0.9); }
UIColorRef normalBorder() { return rgb(115, 114, 114, 1); }
UIColorRef blueBorder() { return rgb(147, 150, 247, 1); }

// Presses that keep the main screen deaf right now. Two tiles may be down at
// once (each under its own finger); the screen hears again only when the last
// of them ends.
int& mainScreenHolds()
{
    static int holds = 0;
    return holds;
}

void setMainScreenTouchable(bool touchable)
{
    auto link = Store::instance()->mainViewController();
    auto* controller = dynamic_cast<UIViewController*>(link.get());
    if (controller && controller->view())
        controller->view()->setUserInteractionEnabled(touchable);
}

}

VTBarItem::~VTBarItem()
{
    // A tile that goes while pressed must not leave the screen deaf.
    if (holdsMainScreen_ && --mainScreenHolds() == 0)
        setMainScreenTouchable(true);
}

void VTBarItem::initWithTitle(const std::string& title, UIImageRef image)
{
    init();
    setBackgroundColor(normalBackground());
    layer()->setBorderWidth(1);
    layer()->setCornerRadius(5);
    layer()->setBorderColor(normalBorder()->CGColor());
    etalonImage_ = image;

    auto icon = alloc<UIImageView>();
    icon->initWithImage(image);
    icon->setContentMode(UIViewContentModeCenter);
    CGFloat imageWidth = image ? image->size().width : 0;
    // Centres the icon across the tile: a picture 33 wide starts at (65 - 33) / 2 = 16. Without a
    // picture the width is 0.
    icon->setFrame(CGRectMake((kTileWidth - imageWidth) / 2, 2, imageWidth, 43));
    addSubview(icon);
    itemImage_ = icon;

    auto caption = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(0, 43, kTileWidth, 12));
    caption->setText(title);
    caption->setTextAlignment(NSTextAlignmentCenter);
    caption->setBackgroundColor(UIColor::clearColor());
    caption->setTextColor(UIColor::whiteColor());
    caption->setFont(UIFont::systemFontOfSize(9));
    addSubview(caption);
    itemTitle_ = caption;

    auto me = self<VTBarItem>();
    // Up-inside, up-outside and cancel all have to reach releaseMainScreen, because touchDown
    // turned the main screen's touches off.
    addTarget(me, &VTBarItem::touchDown, UIControlEventTouchDown);
    addTarget(me, &VTBarItem::touchAction, UIControlEventTouchUpInside);
    addTarget(me, &VTBarItem::cancelTouch, UIControlEventTouchCancel);
    addTarget(me, &VTBarItem::cancelTouch, UIControlEventTouchUpOutside);
}

void VTBarItem::showIcon(const UIImageRef& image)
{
    if (auto icon = itemImage_.lock())
        icon->setImage(image);
}

void VTBarItem::setHighlighted(bool highlighted)
{
    UIButton::setHighlighted(highlighted);
    // While ignoreUnselect_ is set even setHighlighted(false) lands here, so the look outlasts the
    // touch; to undo it, clear the flag first.
    if (highlighted || ignoreUnselect_) {
        setBackgroundColor(highlightedBackground());
        layer()->setBorderColor(blueBorder()->CGColor());
        showIcon(changeImageColorOverlay(etalonImage_, kVTBarItemOverlayHighlight));
        return;
    }
    setBackgroundColor(normalBackground());
    if (isSelected()) {
        layer()->setBorderColor(blueBorder()->CGColor());
        showIcon(changeImageColorOverlay(etalonImage_, kVTBarItemOverlayHighlight));
    } else {
        layer()->setBorderColor(normalBorder()->CGColor());
        showIcon(isEnabled() ? etalonImage_ : changeImageColorOverlay(etalonImage_, kVTBarItemOverlayDisabled));
    }
}

void VTBarItem::setSelected(bool selected)
{
    UIButton::setSelected(selected);
    layer()->setBorderColor((selected ? blueBorder() : normalBorder())->CGColor());
}

void VTBarItem::setEnabled(bool enabled)
{
    UIButton::setEnabled(enabled);
    // The held highlight wins over the disabled tint; the caption still turns grey.
    if (ignoreUnselect_)
        showIcon(changeImageColorOverlay(etalonImage_, kVTBarItemOverlayHighlight));
    else
        showIcon(enabled ? etalonImage_ : changeImageColorOverlay(etalonImage_, kVTBarItemOverlayDisabled));
    if (auto caption = itemTitle_.lock())
        caption->setTextColor(enabled ? UIColor::whiteColor() : UIColor::darkGrayColor());
}

UIImageRef VTBarItem::changeImageColorOverlay(const UIImageRef& image, int type)
{
    if (!image)
        return nullptr;
    CGSize size = image->size();
    UIGraphicsBeginImageContext(size);
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return nullptr;
    CGContextBeginTransparencyLayer(context, nullptr);
    // Masks land upside down in a top-left context; flipping puts them upright.
    CGContextScaleCTM(context, 1, -1);
    // With y flipped, the visible area lies at negative y: a picture 30 high is filled from 0 to
    // -30, which lands on rows 0 to 30.
    CGRect whole = CGRectMake(0, 0, size.width, -size.height);
    CGContextClipToMask(context, whole, image->CGImage());
    if (type == kVTBarItemOverlayHighlight)
        CGContextSetRGBFillColor(context, 226.0 / 255, 206.0 / 255, 247.0 / 255, 1);
    else
        CGContextSetRGBFillColor(context, 113.0 / 255, 110.0 / 255, 108.0 / 255, 1);
    CGContextFillRect(context, whole);
    CGContextEndTransparencyLayer(context);
    UIImageRef tinted = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return tinted;
}

void VTBarItem::holdMainScreen()
{
    // One hold per tile: a second touch down must not add to the count, as the release takes off
    // only one.
    if (holdsMainScreen_)
        return;
    holdsMainScreen_ = true;
    ++mainScreenHolds();
    setMainScreenTouchable(false);
}

void VTBarItem::releaseMainScreen()
{
    if (!holdsMainScreen_) {
        // An ending without a press of ours: the screen is touchable unless
        // another tile is held down.
        if (mainScreenHolds() == 0)
            setMainScreenTouchable(true);
        return;
    }
    // Cleared together with the count, so the destructor and didMoveToWindow do not give the same
    // hold back twice.
    holdsMainScreen_ = false;
    if (--mainScreenHolds() == 0)
        setMainScreenTouchable(true);
}

void VTBarItem::touchDown()
{
    holdMainScreen();
    // A new press drops the held highlight; whatever the action calls on touch-up can set it
    // again.
    ignoreUnselect_ = false;
}

void VTBarItem::touchAction()
{
    // Done before the action, so the hold ends even without a bar or target, and a change the
    // action makes to the main screen's touches is not overwritten.
    releaseMainScreen();
    auto bar = owner_.lock();
    if (!bar)
        return;
    auto target = bar->target();
    if (target && bar->action().isAnsweredBy(*target))
        bar->action().performWith(*target, this);
}

void VTBarItem::cancelTouch()
{
    releaseMainScreen();
    ignoreUnselect_ = false;
}

// Called on entering a window as well as on leaving one, hence the window check.
void VTBarItem::didMoveToWindow()
{
    UIButton::didMoveToWindow();
    // A tile taken off the screen mid-press may never hear the touch end.
    if (!window() && holdsMainScreen_)
        releaseMainScreen();
}
