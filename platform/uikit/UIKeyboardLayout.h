#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UITextInputTraits.h"

#include <optional>
#include <string>
#include <vector>

// The keys of the on-screen keyboard and where they sit, the one answer the
// drawing and the finger both ask: a key is pressed where it is drawn.
//
// Two pages, as on the phone: letters (with a one-shot shift) and digits with
// punctuation, switched by "123" / "ABC". An e-mail keyboard has "@" and "."
// beside the space bar.
struct UIKeyboardKey {
    enum class Kind {
        Character, // types `text`
        Space,
        Return,
        Backspace,
        Shift,
        PageSwitch,
    };

    Kind kind { Kind::Character };
    CGRect frame {};
    std::string label;
    std::string text;
    // Drawn on the darker grey of the keys that type nothing of their own.
    bool dark { false };
};

struct UIKeyboardLayoutState {
    UIKeyboardType keyboardType { UIKeyboardTypeDefault };
    UIReturnKeyType returnKeyType { UIReturnKeyDefault };
    bool shift { false };
    bool symbols { false };
};

class UIKeyboardLayout {
public:
    static constexpr CGFloat kKeyHeight = 42;
    static constexpr CGFloat kRowPitch = 52;
    static constexpr CGFloat kTopMargin = 10;

    static std::vector<UIKeyboardKey> keys(CGFloat width, const UIKeyboardLayoutState& state);
    // The key under a point of the keyboard, if any.
    static std::optional<UIKeyboardKey> keyAt(CGPoint point, CGFloat width, const UIKeyboardLayoutState& state);
    static const char* returnKeyTitle(UIReturnKeyType type);
};
