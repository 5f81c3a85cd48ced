/*
 * Builds a menu item from an icon view and a title label and turns control state into their look.
 * Selecting and highlighting both end in showTint, which swaps the icon between the kept original
 * and a freshly tinted copy and recolours the title. Selection outranks highlighting: while the
 * item is selected, highlight changes leave the tint alone. Alpha is a separate channel for the
 * enabled state and the press feedback, and setHighlighted also reads it. Until initWithImage has
 * made the two subviews, the tint and frame overrides skip them.
 */
#include "app/UIRollMenuItem.h"

#include "kit/categories/UIViewFrameOperations.h"
#include "kit/utils/Utils.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <cmath>

namespace {

UIColorRef tintColor() { return UIColor::colorWithRed(180 / 255.0, 200 / 255.0, 249 / 255.0, 1); }
UIFontRef titleFont() { return UIFont::systemFontOfSize(9); }

}

void UIRollMenuItem::initWithImage(const UIImageRef& image, const std::string& title, CGRect frame)
{
    UIControl::initWithFrame(frame);
    setClipsToBounds(false);
    CGFloat w = frame.size.width, h = frame.size.height;
    m_image = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRect { { 2, 2 }, { w - 4, h - 15 } });
    m_image->setContentMode(UIViewContentModeScaleAspectFit);
    m_image->setImage(image);
    addSubview(m_image);
    normalize(*m_image);
    m_savedImage = image;

    CGFloat imageHeight = m_image->frame().size.height;
    // The box starts 2 points under the picture's height and is h minus that height tall, so it
    // ends at h + 2, past the item's bottom edge. This shows because clipping is off.
    m_titleLabel = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect { { 0, imageHeight + 2 }, { w, h - imageHeight } });
    m_titleLabel->setBackgroundColor(UIColor::clearColor());
    m_titleLabel->setTextColor(UIColor::whiteColor());
    m_titleLabel->setFont(titleFont());
    m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
    m_titleLabel->setText(title);
    addSubview(m_titleLabel);
    fitTitle(m_titleLabel->frame());
}

void UIRollMenuItem::fitTitle(CGRect labelFrame)
{
    CGFloat textWidth = Utils::getSizeWithString(m_titleLabel->text(), titleFont()).width;
    CGFloat w = frame().size.width;
    // A text 60 wide in an item 50 wide moves the label 5 to the left and makes it 60 wide, so it
    // hangs over by 5 on each side. Shorter text keeps the given frame.
    if (textWidth > w) {
        labelFrame.origin.x -= (textWidth - w) / 2;
        labelFrame.size.width = textWidth;
    }
    m_titleLabel->setFrame(labelFrame);
    normalize(*m_titleLabel);
}

void UIRollMenuItem::setFrame(CGRect frame)
{
    UIControl::setFrame(frame);
    if (!m_image || !m_titleLabel)
        return;
    CGFloat w = frame.size.width, h = frame.size.height;
    // Unlike the first layout this one has no inset: a 50 by 60 item gets a 50 by 51 icon and a
    // title 9 high below it.
    m_image->setFrame({ { 0, 0 }, { w, h - 9 } });
    auto icon = m_image->frame();
    fitTitle({ { icon.origin.x, icon.size.height }, { w, h - icon.size.height } });
}

std::string UIRollMenuItem::title() const
{
    return m_titleLabel ? m_titleLabel->text() : std::string();
}

UIImageRef UIRollMenuItem::changeImageColorOverlayToType(int) const
{
    auto shown = m_image ? m_image->image() : nullptr;
    if (!shown)
        return nullptr;
    auto size = shown->size();
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    auto context = UIGraphicsGetCurrentContext();
    CGRect area { { 0, 0 }, size };
    // Mask calls put the picture's top row at the rectangle's maximum y.
    CGContextTranslateCTM(context, 0, size.height);
    CGContextScaleCTM(context, 1, -1);
    CGContextClipToMask(context, area, shown->CGImage());
    CGContextSetFillColorWithColor(context, tintColor()->CGColor());
    CGContextFillRect(context, area);
    auto tinted = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return tinted;
}

void UIRollMenuItem::showTint(bool tinted)
{
    m_tinted = tinted;
    if (m_image)
        m_image->setImage(tinted ? changeImageColorOverlayToType(0) : m_savedImage);
    if (m_titleLabel)
        m_titleLabel->setTextColor(tinted ? tintColor() : UIColor::whiteColor());
}

void UIRollMenuItem::setSelected(bool selected)
{
    // Deselecting clears the tint even if the item is still highlighted.
    showTint(selected);
    UIControl::setSelected(selected);
}

void UIRollMenuItem::setHighlighted(bool highlighted)
{
    UIControl::setHighlighted(highlighted);
    if (highlighted && !isSelected()) {
        showTint(true);
        return;
    }
    if (isSelected())
        return;
    auto* delegate = dynamic_cast<UIRollMenuItemDelegate*>(m_delegate.lock().get());
    // The delegate is asked only at full alpha. A highlight that ends while the item is dimmed by
    // a press (0.8) or disabled (0.2) drops the tint without asking.
    if (delegate && alpha() == 1.0 && delegate->roolMenuItemShouldIgnoreUnselect(this))
        return;
    showTint(false);
}

void UIRollMenuItem::setEnabled(bool enabled)
{
    // The block holds a shared pointer, so the item lives at least as long as the block.
    auto self = this->self<UIRollMenuItem>();
    UIView::animateWithDuration(0.1, [self, enabled] { self->setAlpha(enabled ? 1.0 : 0.2); });
    UIControl::setEnabled(enabled);
}

// A disabled item still hears the touches it passes on; its alpha is the
// disabled look and is left alone, or it would read as enabled after a tap.
void UIRollMenuItem::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (isEnabled())
        setAlpha(0.8);
    UIControl::touchesBegan(touches, event);
}

void UIRollMenuItem::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (isEnabled())
        setAlpha(1.0);
    UIControl::touchesEnded(touches, event);
}

void UIRollMenuItem::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    if (isEnabled())
        setAlpha(1.0);
    // This has to follow the alpha reset, since setHighlighted consults the delegate only at 1.0.
    setHighlighted(false);
    UIControl::touchesCancelled(touches, event);
}
