/*
 * Brings the keyboard panel up and down with text editing and turns key presses into calls on the
 * first responder. editingBegan puts the panel in the key window, posts will-show and starts the
 * slide; editingEnded defers to hideIfNoTextInput, which slides it away unless another text input
 * has the focus. The flag shown and the weak pointer shownKeyboard are shared by these static
 * methods. On the panel, a lifted finger goes through keyUnder and press to typeText, and drawing
 * uses the same layout state as that lookup.
 */
#include "platform/uikit/UIKeyboard.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIWindow.h"

const char* const UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
const char* const UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
const char* const UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
const char* const UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
const char* const UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
const char* const UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

namespace {

// The panel on screen, owned by the window it is in.
std::weak_ptr<UIKeyboard> shownKeyboard;
// Kept apart from the pointer above because the two can differ: the panel still exists while it
// slides down with this false, and with no key window this turns true without a panel.
bool shown = false;

CGRect screenBounds()
{
    return UIScreen::mainScreen()->bounds();
}

CGRect shownFrame()
{
    // On a 320 by 480 screen the panel stands at y = 480 - 216 = 264; hidden, it starts at y =
    // 480, just below the edge.
    CGRect screen = screenBounds();
    return CGRectMake(0, screen.size.height - UIKeyboard::kHeight, screen.size.width, UIKeyboard::kHeight);
}

CGRect hiddenFrame()
{
    CGRect screen = screenBounds();
    return CGRectMake(0, screen.size.height, screen.size.width, UIKeyboard::kHeight);
}

void post(const char* name, CGRect begin, CGRect end)
{
    NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr,
        Dictionary {
            { UIKeyboardFrameBeginUserInfoKey, NSStringFromCGRect(begin) },
            { UIKeyboardFrameEndUserInfoKey, NSStringFromCGRect(end) },
            { UIKeyboardAnimationDurationUserInfoKey, UIKeyboard::kAnimationDuration },
            { UIKeyboardAnimationCurveUserInfoKey, 0 },
        });
}

bool isTextInput(UIResponder* responder)
{
    return dynamic_cast<UITextField*>(responder) || dynamic_cast<UITextView*>(responder);
}

} // namespace

void UIKeyboard::typeText(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        // Looked up afresh for each character, since the one before, a return for instance, may
        // have moved the focus. The rest of the text is dropped once nobody has it.
        auto* responder = UIApplication::sharedApplication()->firstResponder();
        if (!responder)
            return;
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The UTF-8 lead byte tells the character's length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives
        // 3 and 0xF0 gives 4. A character cut short at the end of the text is passed on as it is,
        // because substr stops there.
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::string character = text.substr(i, length);
        i += length;
        if (character == "\b")
            responder->deleteBackward();
        else
            responder->insertText(character);
    }
}

void UIKeyboard::editingBegan(const UITextInputTraits& traits)
{
    auto window = UIApplication::sharedApplication()->keyWindow();
    auto keyboard = shownKeyboard.lock();
    // A keyboard whose window has gone (a host torn down while editing) is down.
    if (shown && window && (!keyboard || keyboard->window() != window.get()))
        shown = false;
    if (keyboard)
        keyboard->setTraits(traits);
    // When the focus moves between fields the panel is already up: it takes the new traits above
    // and no notices go out.
    if (shown)
        return;
    shown = true;
    // In its window before will-show goes out, so that what the notice moves
    // out of its way (an alert) finds where it comes up.
    if (window) {
        // A panel still sliding down is used again. A new one is held by the local pointer until
        // the window takes it as a subview, as shownKeyboard is weak and would not keep it.
        if (!keyboard) {
            keyboard = alloc_init<UIKeyboard>(&UIKeyboard::initWithFrame, hiddenFrame());
            shownKeyboard = keyboard;
        }
        keyboard->setTraits(traits);
        // A keyboard comes up on its letters, unshifted.
        keyboard->layoutState_.shift = false;
        keyboard->layoutState_.symbols = false;
        // Placed below the screen without animation, so the slide further down has its starting
        // point.
        keyboard->setFrame(hiddenFrame());
        window->addSubviewAtLevel(keyboard, UIWindowLevelKeyboard);
    }
    post(UIKeyboardWillShowNotification, hiddenFrame(), shownFrame());
    if (window && keyboard)
        UIView::animateWithDuration(kAnimationDuration, [keyboard] { keyboard->setFrame(shownFrame()); });
    // Posted from the run loop without waiting for the slide to finish. The flag is read again
    // there, because editing may have ended in between.
    NSRunLoop::mainRunLoop().post([] {
        if (shown)
            post(UIKeyboardDidShowNotification, hiddenFrame(), shownFrame());
    });
}

void UIKeyboard::editingEnded()
{
    // The focus may be moving to another field; look once the loop turns.
    NSRunLoop::mainRunLoop().post([] { hideIfNoTextInput(); });
}

void UIKeyboard::hideIfNoTextInput()
{
    // Two ends of editing in one turn queue two calls; the second finds shown false and leaves, so
    // will-hide goes out once.
    if (!shown || isTextInput(UIApplication::sharedApplication()->firstResponder()))
        return;
    shown = false;
    post(UIKeyboardWillHideNotification, shownFrame(), hiddenFrame());
    if (auto keyboard = shownKeyboard.lock()) {
        // The captured pointer keeps the panel alive until the slide is over. If editing began
        // again meanwhile, shown is true and the panel must stay in its window.
        UIView::animateWithDuration(kAnimationDuration, [keyboard] { keyboard->setFrame(hiddenFrame()); }, [keyboard](bool) {
            if (!shown)
                keyboard->removeFromSuperview();
        });
    }
    NSRunLoop::mainRunLoop().post([] {
        if (!shown)
            post(UIKeyboardDidHideNotification, shownFrame(), hiddenFrame());
    });
}

bool UIKeyboard::isVisible()
{
    return shown;
}

CGRect UIKeyboard::frameInWindow(const UIWindow* window)
{
    auto keyboard = shownKeyboard.lock();
    // During the slide down shown is already false, so callers get CGRectNull although the panel
    // can still be seen.
    if (!shown || !window || !keyboard || keyboard->window() != window)
        return CGRectNull;
    return shownFrame();
}

CGRect UIKeyboard::frameFromUserInfo(const Dictionary& userInfo, const char* key)
{
    return CGRectFromString(userInfo[key].stringValue());
}

void UIKeyboard::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::colorWithRed(0.82, 0.84, 0.86, 1));
}

void UIKeyboard::setTraits(const UITextInputTraits& traits)
{
    // Both values shape the keys, the type by adding "@" and "." and the return type by its title,
    // so a redraw follows.
    layoutState_.keyboardType = traits.keyboardType();
    layoutState_.returnKeyType = traits.returnKeyType();
    setNeedsDisplay();
}

void UIKeyboard::drawRect(CGRect)
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    auto font = UIFont::systemFontOfSize(18);
    // A long return-key title ("Search") takes a smaller size to stay on its key.
    auto smallFont = UIFont::systemFontOfSize(14);
    for (const auto& key : UIKeyboardLayout::keys(bounds().size.width, layoutState_)) {
        // Matched by frame because the keys are built anew on each call and have no identity; no
        // two keys of a page share a frame.
        const bool pressed = pressedKey_ && CGRectEqualToRect(*pressedKey_, key.frame);
        // A pressed key takes the other grey, as the phone's keys answer a finger.
        const bool dark = key.dark != pressed;
        CGContextSetRGBFillColor(context, dark ? 0.67 : 1, dark ? 0.70 : 1, dark ? 0.73 : 1, 1);
        CGContextAddPath(context, CGPathCreateWithRoundedRect(key.frame, 5, 5, nullptr));
        CGContextFillPath(context);
        CGContextSetRGBFillColor(context, 0, 0, 0, 1);
        // Two points are kept free on either side of the label. On a 320-point panel the return
        // key is 56.8 wide, so a title wider than 52.8 takes the small font.
        auto labelFont = sizeWithFont(key.label, font).width > key.frame.size.width - 4 ? smallFont : font;
        CGSize size = sizeWithFont(key.label, labelFont);
        drawAtPoint(key.label, CGPointMake(CGRectGetMidX(key.frame) - size.width / 2, CGRectGetMidY(key.frame) - size.height / 2), labelFont);
    }
}

std::optional<UIKeyboardKey> UIKeyboard::keyUnder(const UITouchSet& touches) const
{
    // One touch of the set stands for them all; an empty set gives no key.
    auto* touch = touches.anyObject();
    if (!touch)
        return std::nullopt;
    return UIKeyboardLayout::keyAt(touch->locationInView(this), bounds().size.width, layoutState_);
}

void UIKeyboard::setPressedKey(std::optional<CGRect> frame)
{
    // Equal when both are empty or both hold the same frame; the order of the tests means an empty
    // optional is not dereferenced. A finger moving within one key therefore causes no redraw.
    if (pressedKey_.has_value() == frame.has_value() && (!frame || CGRectEqualToRect(*pressedKey_, *frame)))
        return;
    pressedKey_ = frame;
    setNeedsDisplay();
}

void UIKeyboard::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    auto key = keyUnder(touches);
    setPressedKey(key ? std::optional<CGRect>(key->frame) : std::nullopt);
}

void UIKeyboard::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    auto key = keyUnder(touches);
    setPressedKey(key ? std::optional<CGRect>(key->frame) : std::nullopt);
}

void UIKeyboard::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    // The key comes from where the finger lifts, not from where it landed: sliding from Q to W
    // types "w", and lifting off the keys types nothing.
    setPressedKey(std::nullopt);
    if (auto key = keyUnder(touches))
        press(*key);
}

void UIKeyboard::touchesCancelled(const UITouchSet&, UIEvent*)
{
    setPressedKey(std::nullopt);
}

void UIKeyboard::press(const UIKeyboardKey& key)
{
    using Kind = UIKeyboardKey::Kind;
    switch (key.kind) {
    case Kind::Shift:
        layoutState_.shift = !layoutState_.shift;
        break;
    case Kind::PageSwitch:
        layoutState_.symbols = !layoutState_.symbols;
        // Cleared so that coming back to the letters finds them unshifted.
        layoutState_.shift = false;
        break;
    case Kind::Character:
        // The shift holds for one letter.
        layoutState_.shift = false;
        // The key was built while the shift still held, so its text is already "Q" although the
        // shift has just been cleared.
        typeText(key.text);
        break;
    case Kind::Space:
    case Kind::Return:
    case Kind::Backspace:
        typeText(key.text);
        break;
    }
    // Shift and page changes alter labels and keys, so the panel is drawn again after any press.
    setNeedsDisplay();
}
