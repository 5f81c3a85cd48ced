/*
 * Builds and lays out the catalogue screen: a bar at the top and bottom, a scroll view between
 * them, a spinner and an unavailable message over its middle, and a contact panel that fades in
 * and out. initWithFrame creates the views with empty frames, so setFramesForOrientation has to
 * run before they take up any room. Button presses leave through the onContact, onDone and
 * onSendEmail callbacks, while closing the panel is handled here.
 */
#include "catalogue/ContentScreenView.h"

#include "catalogue/UnderLineButton.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "kit/categories/UIImageAdditional.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIToolbar.h"
#include "platform/uikit/UITouch.h"

namespace {

constexpr CGFloat barHeight = 44;
constexpr CGFloat contactHeight = 140;
constexpr CGFloat spinnerSize = 20;

// Colour parts run from 0 to 255 and are scaled to 0 to 1, so 52 becomes about 0.2; alpha is
// already from 0 to 1.
UIColorRef rgb(int red, int green, int blue, CGFloat alpha = 1)
{
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

// A setting that is absent reads as empty text, which leaves its label or button blank.
std::string settingText(const std::string& name)
{
    return Store::instance()->setting(name).value_or("");
}

} // namespace

void ContentScreenView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(rgb(52, 44, 42));
    setOpaque(true);

    m_toolbarTop = alloc_init<UINavigationBar>(&UINavigationBar::initWithFrame, CGRect {});
    m_toolbarTop->setBarStyle(UIBarStyleBlack);
    auto item = alloc_init<UINavigationItem>(&UINavigationItem::initWithTitle, NSLocalizedString("Products available from Brintholm"));
    m_toolbarTop->setItems({ item });
    addSubview(m_toolbarTop);

    m_toolbarBottom = alloc_init<UIToolbar>(&UIToolbar::initWithFrame, CGRect {});
    m_toolbarBottom->setBarStyle(UIBarStyleBlack);
    auto contact = alloc<UIBarButtonItem>();
    contact->initWithTitle(NSLocalizedString("  Contact  "), UIBarButtonItemStyleBordered, self<ContentScreenView>(), &ContentScreenView::contactPressed);
    auto space = alloc<UIBarButtonItem>();
    space->initWithBarButtonSystemItem(UIBarButtonSystemItemFlexibleSpace);
    auto done = alloc<UIBarButtonItem>();
    done->initWithTitle(NSLocalizedString("  Done  "), UIBarButtonItemStyleBordered, self<ContentScreenView>(), &ContentScreenView::donePressed);
    // The flexible space takes up the spare width, which pushes Contact to the left edge and Done
    // to the right.
    m_toolbarBottom->setItems({ contact, space, done });
    addSubview(m_toolbarBottom);

    m_contentView = alloc_init<UIScrollView>(&UIScrollView::initWithFrame, CGRect {});
    m_contentView->setDelegate(self<ContentScreenView>());
    addSubview(m_contentView);

    m_notAllowInternetIndicator = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
    // Spins from the start; it is shown or hidden through its alpha alone, without stopping the
    // animation.
    m_notAllowInternetIndicator->startAnimating();
    addSubview(m_notAllowInternetIndicator);

    m_unavailableLabel = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect {});
    m_unavailableLabel->setText(NSLocalizedString("Data is not available. Please\ncheck your internet connection."));
    // Zero lifts the limit on lines; the default of one line would cut the text at its line break.
    m_unavailableLabel->setNumberOfLines(0);
    m_unavailableLabel->setTextAlignment(NSTextAlignmentCenter);
    m_unavailableLabel->setFont(UIFont::systemFontOfSize(14));
    m_unavailableLabel->setTextColor(UIColor::whiteColor());
    m_unavailableLabel->setBackgroundColor(UIColor::clearColor());
    m_unavailableLabel->setHidden(true);
    addSubview(m_unavailableLabel);

    // Added last, so the panel lies above the scroll view, the spinner and the message.
    buildContactPanel();
}

void ContentScreenView::buildContactPanel()
{
    m_contactsView = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRect {});
    m_contactsView->setBackgroundColor(rgb(44, 44, 44, 0.7));
    auto* layer = m_contactsView->layer().get();
    layer->setBorderWidth(1);
    layer->setBorderColor(rgb(128, 128, 128, 0.8)->CGColor());
    layer->setCornerRadius(8);
    layer->setShadowColor(UIColor::blackColor()->CGColor());
    layer->setShadowRadius(5);
    layer->setShadowOffset({ 6, 7 });
    layer->setShadowOpacity(0.5);
    // UIKit's image views ignore touches by default, which would also cut off the address and
    // close buttons inside.
    m_contactsView->setUserInteractionEnabled(true);
    // Starts invisible; showContacts and hideContacts animate this same value.
    m_contactsView->setAlpha(0);
    addSubview(m_contactsView);

    m_email = createLabelWithTextAndAddToContactView(NSLocalizedString("Email:"));
    m_email->setFrame({ { 20, 20 }, { 500, 20 } });
    m_email->setFont(UIFont::boldSystemFontOfSize(14));

    m_emailInfo = UIButton::buttonWithType<UnderLineButton>(UIButtonTypeCustom);
    std::string address = settingText("mail_to");
    auto font = UIFont::systemFontOfSize(14);
    m_emailInfo->titleLabel()->setFont(font);
    m_emailInfo->setTitle(address, UIControlStateNormal);
    m_emailInfo->setTitleColor(rgb(135, 225, 255), UIControlStateNormal);
    m_emailInfo->setBackgroundColor(UIColor::clearColor());
    // The width is measured with the font given to the title above. The two have to stay the same,
    // or the button no longer fits its text.
    m_emailInfo->setFrame({ { 40, 40 }, { sizeWithFont(address, font).width, 20 } });
    // Acts as soon as the finger lands, unlike the close button, which waits for a release inside
    // it.
    m_emailInfo->addTarget(self<ContentScreenView>(), &ContentScreenView::addressPressed, UIControlEventTouchDown);
    m_contactsView->addSubview(m_emailInfo);

    m_phone = createLabelWithTextAndAddToContactView(NSLocalizedString("Telephone:"));
    // A label centres its text vertically, so in this 40 point frame the heading sits around y 80,
    // with the two numbers around 100 and 120. The last row ends at 130, inside the panel's height
    // of 140.
    m_phone->setFrame({ { 20, 60 }, { 500, 40 } });
    m_phone->setFont(UIFont::boldSystemFontOfSize(14));
    m_phoneInfo1 = createLabelWithTextAndAddToContactView(NSLocalizedString(settingText("telephone_1")));
    m_phoneInfo1->setFrame({ { 40, 90 }, { 340, 20 } });
    m_phoneInfo1->setFont(font);
    m_phoneInfo2 = createLabelWithTextAndAddToContactView(NSLocalizedString(settingText("telephone_2")));
    m_phoneInfo2->setFrame({ { 40, 110 }, { 340, 20 } });
    m_phoneInfo2->setFont(font);

    m_closeContactButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_closeContactButton->setImage(imageFromResource("x.png"), UIControlStateNormal);
    m_closeContactButton->addTarget(self<ContentScreenView>(), &ContentScreenView::hideContacts, UIControlEventTouchUpInside);
    m_contactsView->addSubview(m_closeContactButton);
}

// Needs m_contactsView to exist already. The caller still has to set the frame, since the label
// starts with an empty one, and the font.
std::shared_ptr<UILabel> ContentScreenView::createLabelWithTextAndAddToContactView(const std::string& text)
{
    auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect {});
    label->setText(text);
    label->setTextColor(UIColor::whiteColor());
    label->setBackgroundColor(UIColor::clearColor());
    m_contactsView->addSubview(label);
    return label;
}

// The orientation is not used: the width is always 320 and only the height follows the screen
// geometry. With a height of 480 the bottom bar starts at 436, the scroll view covers 45 to 435,
// and the contact panel covers 281 to 421, which leaves 15 points above the bar.
void ContentScreenView::setFramesForOrientation(int, bool animated)
{
    auto layout = [this] {
        CGFloat height = screenGeometry.viewHeight;
        CGFloat width = 320;
        setFrame({ { 0, 0 }, { 320, height } });
        m_toolbarTop->setFrame({ { 0, 0 }, { width, barHeight } });
        m_toolbarBottom->setFrame({ { 0, height - barHeight }, { width, barHeight } });
        m_contentView->setFrame({ { 0, 45 }, { width, height - 90 } });
        m_contactsView->setFrame({ { 15, height - barHeight - contactHeight - 15 }, { width - 30, contactHeight } });
        // Reads the width the panel was given just above, so it has to come after it: 290 - 35
        // puts the button at x 255, 5 points from the right edge.
        m_closeContactButton->setFrame({ { m_contactsView->frame().size.width - 35, 5 }, { 30, 30 } });
        // The spinner and the message are centred on the scroll view's new frame, not on the whole
        // screen. With a height of 480 the spinner lands at (150, 230) and the message covers y
        // 210 to 270.
        CGRect tiles = m_contentView->frame();
        m_notAllowInternetIndicator->setFrame({ { tiles.origin.x + (tiles.size.width - spinnerSize) / 2, tiles.origin.y + (tiles.size.height - spinnerSize) / 2 }, { spinnerSize, spinnerSize } });
        m_unavailableLabel->setFrame({ { tiles.origin.x + 20, tiles.origin.y + tiles.size.height / 2 - 30 }, { tiles.size.width - 40, 60 } });
    };
    // The same layout serves both ways; animated, the frames set inside it glide to their new
    // places over 0.4 s.
    if (animated)
        UIView::animateWithDuration(0.4, layout);
    else
        layout();
}

void ContentScreenView::showContacts()
{
    UIView::animateWithDuration(0.3, [this] { m_contactsView->setAlpha(1); });
}

void ContentScreenView::hideContacts()
{
    UIView::animateWithDuration(0.3, [this] { m_contactsView->setAlpha(0); });
}

void ContentScreenView::setIndicatorAlpha(float alpha)
{
    m_notAllowInternetIndicator->setAlpha(alpha);
}

// Showing the message also hides the spinner, as the two overlap. Clearing it does not bring the
// spinner back; that takes a call to setIndicatorAlpha.
void ContentScreenView::setCatalogueUnavailable(bool unavailable)
{
    m_unavailableLabel->setHidden(!unavailable);
    if (unavailable)
        setIndicatorAlpha(0);
}

void ContentScreenView::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    UITouch* touch = touches.anyObject();
    if (!touch)
        return;
    // The point is taken in the panel's own coordinates, which pointInside expects. With the panel
    // at (15, 281), a touch at (20, 300) becomes (5, 19), which is inside and leaves the panel
    // open.
    CGPoint point = touch->locationInView(m_contactsView.get());
    if (!m_contactsView->pointInside(point, nullptr))
        hideContacts();
}

// The press only tells the owner and does not open the panel itself. The callback may be unset,
// and calling an empty std::function would throw, hence the test here and in the two handlers
// below.
void ContentScreenView::contactPressed()
{
    if (onContact)
        onContact();
}

void ContentScreenView::donePressed()
{
    if (onDone)
        onDone();
}

void ContentScreenView::addressPressed()
{
    if (onSendEmail)
        onSendEmail();
}
