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
bool shown = false;

CGRect screenBounds()
{
    return UIScreen::mainScreen()->bounds();
}

CGRect shownFrame()
{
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

const char* returnKeyTitle(UIReturnKeyType type)
{
    switch (type) {
    case UIReturnKeyGo: return "Go";
    case UIReturnKeyGoogle:
    case UIReturnKeyYahoo:
    case UIReturnKeySearch: return "Search";
    case UIReturnKeyJoin: return "Join";
    case UIReturnKeyNext: return "Next";
    case UIReturnKeyRoute: return "Route";
    case UIReturnKeySend: return "Send";
    case UIReturnKeyDone: return "Done";
    case UIReturnKeyEmergencyCall: return "Call";
    case UIReturnKeyDefault: break;
    }
    return "return";
}

} // namespace

void UIKeyboard::typeText(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        auto* responder = UIApplication::sharedApplication()->firstResponder();
        if (!responder)
            return;
        unsigned char lead = static_cast<unsigned char>(text[i]);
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
    if (keyboard) {
        keyboard->keyboardType_ = traits.keyboardType();
        keyboard->returnKeyType_ = traits.returnKeyType();
        keyboard->setNeedsDisplay();
    }
    if (shown)
        return;
    shown = true;
    post(UIKeyboardWillShowNotification, hiddenFrame(), shownFrame());
    if (window) {
        if (!keyboard) {
            keyboard = alloc_init<UIKeyboard>(&UIKeyboard::initWithFrame, hiddenFrame());
            shownKeyboard = keyboard;
        }
        keyboard->keyboardType_ = traits.keyboardType();
        keyboard->returnKeyType_ = traits.returnKeyType();
        keyboard->setFrame(hiddenFrame());
        window->addSubview(keyboard);
        UIView::animateWithDuration(kAnimationDuration, [keyboard] { keyboard->setFrame(shownFrame()); });
    }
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
    if (!shown || isTextInput(UIApplication::sharedApplication()->firstResponder()))
        return;
    shown = false;
    post(UIKeyboardWillHideNotification, shownFrame(), hiddenFrame());
    if (auto keyboard = shownKeyboard.lock()) {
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

CGRect UIKeyboard::frameFromUserInfo(const Dictionary& userInfo, const char* key)
{
    return CGRectFromString(userInfo[key].stringValue());
}

void UIKeyboard::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::colorWithRed(0.82, 0.84, 0.86, 1));
}

void UIKeyboard::drawRect(CGRect)
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGFloat width = bounds().size.width;
    const char* rows[] = { "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM" };
    const CGFloat keyWidth = (width - 6) / 10;
    const CGFloat keyHeight = 42;
    auto font = UIFont::systemFontOfSize(18);
    auto key = [&](CGRect r, const std::string& label, bool dark) {
        CGContextSetRGBFillColor(context, dark ? 0.67 : 1, dark ? 0.70 : 1, dark ? 0.73 : 1, 1);
        CGContextAddPath(context, CGPathCreateWithRoundedRect(r, 5, 5, nullptr));
        CGContextFillPath(context);
        CGContextSetRGBFillColor(context, 0, 0, 0, 1);
        CGSize size = sizeWithFont(label, font);
        drawAtPoint(label, CGPointMake(CGRectGetMidX(r) - size.width / 2, CGRectGetMidY(r) - size.height / 2), font);
    };
    for (int row = 0; row < 3; ++row) {
        std::string letters = rows[row];
        CGFloat rowWidth = letters.size() * keyWidth;
        CGFloat x = (width - rowWidth) / 2;
        for (char letter : letters) {
            key(CGRectMake(x + 3, 10 + row * 52, keyWidth - 6, keyHeight), std::string(1, letter), false);
            x += keyWidth;
        }
    }
    CGFloat bottom = 10 + 3 * 52;
    bool email = keyboardType_ == UIKeyboardTypeEmailAddress;
    key(CGRectMake(3, bottom, 2 * keyWidth - 6, keyHeight), "123", true);
    if (email) {
        key(CGRectMake(2 * keyWidth + 3, bottom, keyWidth - 6, keyHeight), "@", false);
        key(CGRectMake(3 * keyWidth + 3, bottom, 4 * keyWidth - 6, keyHeight), "space", false);
        key(CGRectMake(7 * keyWidth + 3, bottom, keyWidth - 6, keyHeight), ".", false);
    } else {
        key(CGRectMake(2 * keyWidth + 3, bottom, 6 * keyWidth - 6, keyHeight), "space", false);
    }
    key(CGRectMake(8 * keyWidth + 3, bottom, 2 * keyWidth - 6, keyHeight), returnKeyTitle(returnKeyType_), true);
}
