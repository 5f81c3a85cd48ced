/*
 * Draws and sizes one crumb of a navigation bar: a text or picture, an arrow at its right edge and
 * a "..." label that can stand in for the content. Setting a title or image switches m_type, swaps
 * the content view, recomputes the width and tells the parent bar, which arranges the crumbs. The
 * arrow methods trade width with the bar in steps of kArrowWidth. Touches suspend the owner's
 * interaction until they end, and a completed tap is passed to the bar unless the crumb is already
 * the current part. The parent may be null, so each use of it is tested.
 */
#include "app/CNItem.h"

#include "app/CNNavigationBar.h"
#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "kit/categories/UIViewFrameOperations.h"
#include "kit/utils/Utils.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <cmath>

namespace {

// Also the strip left free at the right of the content, and the amount by which the arrow methods
// change the width.
constexpr CGFloat kArrowWidth = 10;
// The room a crumb keeps around its text: the chevron and the margins.
constexpr CGFloat kCrumbPadding = 28;
// Longer than the 0.18 s resize in updateSize, so the bar checks visibility once the crumb has
// reached its new width.
constexpr double kCheckVisibilityDelay = 0.26;

UIFontRef crumbFont() { return UIFont::systemFontOfSize(14); }

}

// Takes the rect's height as the full height of the arrow. At 36 points the tip lies at y = 18,
// halfway down.
void CNArrow::drawRect(CGRect rect)
{
    auto context = UIGraphicsGetCurrentContext();
    CGFloat h = rect.size.height;
    CGFloat m = std::trunc(h / 2);
    CGContextClearRect(context, rect);
    CGContextSetRGBStrokeColor(context, 0.4, 0.4, 0.4, 1);
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, 0, 1);
    CGContextAddLineToPoint(context, 10, m);
    CGContextAddLineToPoint(context, 0, h);
    CGContextStrokePath(context);
    // The black fill reaches x = 9 where the grey stroke reached 10, so a thin grey edge stays
    // visible along both slopes. Filling before stroking would give a different edge.
    CGContextSetRGBFillColor(context, 0, 0, 0, 1);
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, 0, 1);
    CGContextAddLineToPoint(context, 9, m);
    CGContextAddLineToPoint(context, 0, h);
    CGContextAddLineToPoint(context, 0, 1);
    CGContextFillPath(context);
}

// Starts with a 30 by 36 frame that the first title or image replaces. The arrow and "..." label
// are made here and used without null tests elsewhere, so this must run before the other methods.
void CNItem::init()
{
    UIControl::initWithFrame({ { 0, 0 }, { 30, 36 } });
    setBackgroundColor(UIColor::clearColor());
    m_subtitle.clear();
    m_type = 0;
    m_hiddenSubtitle = true;

    m_arrow = alloc_init<CNArrow>(&CNArrow::initWithFrame, CGRect { { 30 - kArrowWidth, 0 }, { kArrowWidth, 36 } });
    m_arrow->setBackgroundColor(UIColor::clearColor());
    // A flexible left margin keeps the arrow against the right edge whenever the crumb changes
    // width.
    m_arrow->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    addSubview(m_arrow);

    m_etcLabel = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect {});
    m_etcLabel->setText("...");
    m_etcLabel->setFont(crumbFont());
    m_etcLabel->setTextColor(UIColor::whiteColor());
    m_etcLabel->setBackgroundColor(UIColor::blackColor());
    m_etcLabel->setTextAlignment(NSTextAlignmentCenter);
    CGFloat etcWidth = std::trunc(Utils::getSizeWithString("...", crumbFont()).width + 10);
    m_etcLabel->setFrame({ { 0, 0 }, { etcWidth, 36 } });
    m_etcLabel->setAlpha(0);
    addSubview(m_etcLabel);

    auto self = this->self<CNItem>();
    addTarget(self, &CNItem::touchDown, UIControlEventTouchDown);
    addTarget(self, &CNItem::touchUpInside, UIControlEventTouchUpInside);
    // Cancel has to be handled along with lifting outside: touchDown turns the owner's interaction
    // off, and a touch that ended without restoreLook would leave it off.
    addTarget(self, &CNItem::touchEndedOutside, UIControlEventTouchUpOutside | UIControlEventTouchCancel);
}

void CNItem::initWithTitle(const std::string& title, const std::string& subtitle)
{
    init();
    setTitle(title);
    setSubtitle(subtitle);
}

// Title "Heart" with subtitle "Organ" reads "Organ: Heart", or just "Heart" while the subtitle is
// hidden. contentWidth measures this same string, so the label and the width agree.
std::string CNItem::shownText() const
{
    if (m_hiddenSubtitle)
        return m_title;
    return m_subtitle + ": " + m_title;
}

void CNItem::setTitle(const std::string& title)
{
    if (title != m_title)
        m_title = title;
    // Must precede updateSize, because contentWidth chooses between text and picture by m_type.
    m_type = 0;
    if (!m_labelView) {
        auto size = frame().size;
        m_labelView = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect { { 0, 0 }, { size.width - kArrowWidth, size.height - 1 } });
        m_labelView->setTextColor(UIColor::whiteColor());
        m_labelView->setFont(crumbFont());
        m_labelView->setTextAlignment(NSTextAlignmentCenter);
        m_labelView->setBackgroundColor(UIColor::blackColor());
        m_labelView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    }
    m_labelView->setText(shownText());
    // Index 0 puts the label beneath the arrow and the "..." label. It may have been taken out by
    // setImage, which keeps it for reuse.
    if (m_labelView->superview() != this)
        insertSubview(m_labelView, 0);
    updateSize();
    if (auto bar = parent())
        bar->performSelector(&CNNavigationBar::checkVisibility, kCheckVisibilityDelay);
    if (m_imageView)
        m_imageView->removeFromSuperview();
}

// The subtitle is a localization key, and the looked-up text is what gets stored. An empty result
// hides it. Ending with setTitle on the unchanged title refreshes the label, the width and the bar
// in one go.
void CNItem::setSubtitle(const std::string& subtitle)
{
    auto looked = subtitle.empty() ? std::string() : NSLocalizedString(subtitle);
    m_hiddenSubtitle = false;
    if (looked.empty()) {
        m_hiddenSubtitle = true;
        m_subtitle.clear();
    } else if (m_subtitle != looked) {
        m_subtitle = looked;
    }
    m_type = 0;
    setTitle(m_title);
}

// Also cuts the title at the first " - L": "Disc - L4" becomes "Disc", and so would "Rib - Left".
// The shortened title replaces m_title, so a later setSubtitle does not bring the tail back.
void CNItem::hideSubtitle()
{
    m_hiddenSubtitle = true;
    auto title = m_title;
    if (auto at = title.find(" - L"); at != std::string::npos)
        title.erase(at);
    setTitle(title);
    if (auto bar = parent())
        bar->moveContainerToEnd();
}

// Counterpart of setTitle: the label is removed but kept, and m_type is set before the size is
// computed. A null image counts as zero width, leaving a crumb of 28 points.
void CNItem::setImage(const UIImageRef& image)
{
    if (image != m_image)
        m_image = image;
    m_type = 1;
    if (!m_imageView) {
        auto size = frame().size;
        m_imageView = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRect { { 0, 0 }, { size.width - kArrowWidth, size.height } });
        m_imageView->setBackgroundColor(UIColor::blackColor());
        m_imageView->setContentMode(UIViewContentModeCenter);
        m_imageView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    }
    m_imageView->setImage(m_image);
    if (m_imageView->superview() != this)
        insertSubview(m_imageView, 0);
    updateSize();
    if (m_labelView)
        m_labelView->removeFromSuperview();
}

// Changes only the background and the flag. The fixed position at x = 1 takes effect at the next
// updateSize.
void CNItem::setFirst(bool first)
{
    setBackgroundColor(first ? UIColor::blackColor() : UIColor::clearColor());
    m_first = first;
}

void CNItem::setEnabled(bool enabled)
{
    UIControl::setEnabled(enabled);
    setAlpha(enabled ? 1 : 0.6);
}

float CNItem::startx() const { return static_cast<float>(frame().origin.x); }
float CNItem::width() const { return static_cast<float>(frame().size.width); }
float CNItem::lastx() const { return startx() + width(); }

std::shared_ptr<UIView> CNItem::contentView() const
{
    if (m_type == 1)
        return m_imageView;
    return m_labelView;
}

CGFloat CNItem::contentWidth() const
{
    if (m_type == 1)
        return m_image ? m_image->size().width : 0;
    return Utils::getSizeWithString(shownText(), crumbFont()).width;
}

// Content 50.6 points wide gives trunc(78.6) = 78. The first crumb goes to x = 1, one in a bar
// keeps its x, and one without a bar is parked at x = -78, just outside the left edge.
void CNItem::updateSize()
{
    CGFloat w = std::trunc(contentWidth() + kCrumbPadding);
    auto bar = parent();
    auto current = frame();
    CGFloat x = m_first ? 1 : (bar ? current.origin.x : -w);
    // Placed at once, so the animation below starts and ends at the same frame and the first crumb
    // does not slide in.
    if (m_first && !bar)
        setFrame({ { 1, current.origin.y }, { w, current.size.height } });
    CGRect target { { x, current.origin.y }, { w, current.size.height } };
    auto self = this->self<CNItem>();
    UIView::animateWithDuration(0.18, 0, UIViewAnimationOptionCurveLinear | UIViewAnimationOptionAllowUserInteraction,
        [self, target] { self->setFrame(target); }, nullptr);
    if (bar)
        bar->changeSize(this);
}

// Immediate variant for a caller that already knows the position: it neither animates nor calls
// the bar's changeSize, and it ignores m_first. With x = 40 and the content above, the frame
// starts at 40 and is 78 wide.
void CNItem::updateSizeAtOriginX(int x)
{
    CGFloat w = std::trunc(contentWidth() + kCrumbPadding);
    auto current = frame();
    setFrame({ { parent() ? CGFloat(x) : -w, current.origin.y }, { w, current.size.height } });
}

// Fades the arrow in while the crumb grows by 10 points. The content's autoresizing is off during
// the growth, so the content keeps its width and the new strip is left to the arrow; the
// completion handler turns resizing back on.
void CNItem::showArrow()
{
    auto self = this->self<CNItem>();
    auto content = contentView();
    UIView::animateWithDuration(0.15, 0, UIViewAnimationOptionCurveLinear, [self, content] {
        self->m_arrow->setAlpha(1);
        if (content)
            content->setAutoresizingMask(UIViewAutoresizingNone);
        auto f = self->frame();
        f.size.width += kArrowWidth;
        self->setFrame(f); }, [content](bool) {
        if (content)
            content->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight); });
    if (auto bar = parent())
        bar->changeSize(this);
}

// Same steps as showArrow without animation, but the bar is told the 10-point shift through
// addToStart instead of changeSize.
void CNItem::showArrowNotAnimated()
{
    m_arrow->setAlpha(1);
    auto content = contentView();
    if (content)
        content->setAutoresizingMask(UIViewAutoresizingNone);
    auto f = frame();
    f.size.width += kArrowWidth;
    setFrame(f);
    if (content)
        content->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    if (auto bar = parent())
        bar->addToStart(kArrowWidth);
}

void CNItem::hideArrowNotAnimated()
{
    // Without this test a repeated call would take another 10 points from the first crumb and from
    // the bar.
    if (m_arrow->alpha() == 0)
        return;
    m_arrow->setAlpha(0);
    auto size = frame().size;
    // The content is stretched over the arrow's strip before any narrowing. A first crumb 78 wide
    // then shrinks to 68 and its content follows through autoresizing; other crumbs keep their
    // frame.
    if (auto content = contentView())
        content->setFrame({ { 0, 0 }, size });
    if (m_first)
        setFrameWidth(*this, size.width - kArrowWidth);
    if (auto bar = parent())
        bar->addToStart(-kArrowWidth);
}

// Covers the content with "..." at one end. On the right it stops short of the arrow: a crumb 78
// wide with a 20-point label puts it at 78 - 10 - 20 = 48.
void CNItem::showShortEtcAtRight(bool right)
{
    m_rightEtc = right;
    auto etcWidth = m_etcLabel->frame().size.width;
    m_etcLabel->setFrame({ { right ? frame().size.width - kArrowWidth - etcWidth : 0, 0 }, { etcWidth, frame().size.height } });
    bringSubviewToFront(m_etcLabel.get());
    // The animation block holds its own references, so the views outlive it even if the crumb goes
    // away.
    auto etc = m_etcLabel;
    auto label = m_labelView;
    auto image = m_imageView;
    UIView::animateWithDuration(0.3, 0, UIViewAnimationOptionCurveLinear, [etc, label, image] {
        etc->setAlpha(1);
        if (label)
            label->setAlpha(0);
        if (image)
            image->setAlpha(0); }, nullptr);
}

// Takes effect at once, unlike the fade in. Only the view of the current type is made visible
// again.
void CNItem::hideShortEtc()
{
    m_rightEtc = false;
    m_etcLabel->setAlpha(0);
    if (auto content = contentView())
        content->setAlpha(1);
}

bool CNItem::hiddenEtc() const
{
    return m_etcLabel->alpha() == 0;
}

void CNItem::touchDown()
{
    if (auto bar = parent())
        bar->setOwnerInteraction(false);
    if (m_labelView)
        m_labelView->setTextColor(UIColor::grayColor());
    if (m_imageView)
        m_imageView->setAlpha(0.6);
}

// Undoes touchDown and gives the owner its interaction back; each way a touch can end must pass
// through here.
void CNItem::restoreLook()
{
    if (m_labelView)
        m_labelView->setTextColor(UIColor::whiteColor());
    if (m_imageView)
        m_imageView->setAlpha(1);
    if (auto bar = parent())
        bar->setOwnerInteraction(true);
}

void CNItem::touchEndedOutside()
{
    restoreLook();
}

void CNItem::touchUpInside()
{
    // Comes before the early return, so tapping the current part still restores the colours and
    // the owner's interaction.
    restoreLook();
    auto current = MainManager::center()->currentPart();
    // Compares the stored title, not the shown text, so a subtitle does not affect the match.
    if (current && current->header().value_or("") == m_title)
        return;
    if (auto bar = parent())
        bar->touchAction(this);
}
