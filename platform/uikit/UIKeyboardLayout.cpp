/*
 * Works out the keyboard's keys from a width and a state, and finds the key at a point. Nothing is
 * stored: keyAt builds the same list as keys does, so drawing and touch agree as long as both pass
 * the same width and state.
 */
#include "platform/uikit/UIKeyboardLayout.h"

#include <cctype>

namespace {

constexpr CGFloat kKeyGap = 3;

const char* const kLetterRows[] = { "qwertyuiop", "asdfghjkl", "zxcvbnm" };
const char* const kSymbolRows[] = { "1234567890", "-/:;()$&@\"", ".,?!'" };

std::string shifted(char letter, bool shift)
{
    // toupper is undefined for negative values, hence the cast to unsigned char first.
    return std::string(1, shift ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) : letter);
}

} // namespace

const char* UIKeyboardLayout::returnKeyTitle(UIReturnKeyType type)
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
    // Reached by the default type and by a value outside the enum.
    return "return";
}

std::vector<UIKeyboardKey> UIKeyboardLayout::keys(CGFloat width, const UIKeyboardLayoutState& state)
{
    using Kind = UIKeyboardKey::Kind;
    std::vector<UIKeyboardKey> keys;
    // A row of ten fills the width less a gap at both ends: at 320 points, (320 - 6) / 10 = 31.4.
    const CGFloat keyWidth = (width - 2 * kKeyGap) / 10;
    auto add = [&](Kind kind, CGFloat x, CGFloat y, CGFloat w, std::string label, std::string text, bool dark) {
        // x and w describe a cell; the key is inset by the gap on both sides, so a 31.4 cell holds
        // a 25.4 key and neighbours stand 6 apart.
        keys.push_back({ kind, CGRectMake(x + kKeyGap, y, w - 2 * kKeyGap, kKeyHeight), std::move(label), std::move(text), dark });
    };
    const char* const* rows = state.symbols ? kSymbolRows : kLetterRows;
    for (int row = 0; row < 3; ++row) {
        std::string characters = rows[row];
        CGFloat y = kTopMargin + row * kRowPitch;
        // Centres shorter rows: nine letters at 320 points start at (320 - 282.6) / 2 = 18.7.
        CGFloat x = (width - characters.size() * keyWidth) / 2;
        for (char character : characters) {
            std::string text = state.symbols ? std::string(1, character) : shifted(character, state.shift);
            add(Kind::Character, x, y, keyWidth, text, text, false);
            x += keyWidth;
        }
    }
    // The third row's ends: shift on the letters' page, backspace on both.
    const CGFloat thirdRow = kTopMargin + 2 * kRowPitch;
    // At 320 points this is 43.96, which clears the seven letters starting at 50.1.
    const CGFloat sideWidth = 1.4 * keyWidth;
    if (!state.symbols)
        add(Kind::Shift, 0, thirdRow, sideWidth, "\u21E7", {}, !state.shift);
    add(Kind::Backspace, width - sideWidth, thirdRow, sideWidth, "\u232B", "\b", true);

    const CGFloat bottom = kTopMargin + 3 * kRowPitch;
    // The bottom row shares out ten key widths: 2 + 6 + 2, or 2 + 1 + 4 + 1 + 2 for e-mail.
    add(Kind::PageSwitch, 0, bottom, 2 * keyWidth, state.symbols ? "ABC" : "123", {}, true);
    if (state.keyboardType == UIKeyboardTypeEmailAddress) {
        add(Kind::Character, 2 * keyWidth, bottom, keyWidth, "@", "@", false);
        add(Kind::Space, 3 * keyWidth, bottom, 4 * keyWidth, "space", " ", false);
        add(Kind::Character, 7 * keyWidth, bottom, keyWidth, ".", ".", false);
    } else {
        add(Kind::Space, 2 * keyWidth, bottom, 6 * keyWidth, "space", " ", false);
    }
    add(Kind::Return, 8 * keyWidth, bottom, 2 * keyWidth, returnKeyTitle(state.returnKeyType), "\n", true);
    return keys;
}

std::optional<UIKeyboardKey> UIKeyboardLayout::keyAt(CGPoint point, CGFloat width, const UIKeyboardLayoutState& state)
{
    // A finger between two keys presses one of them: each key reaches half way
    // into the gaps around it.
    const CGFloat halfRowGap = (kRowPitch - kKeyHeight) / 2;
    // The negative inset grows a key by 3 points sideways and (52 - 42) / 2 = 5 up and down. Grown
    // keys do not overlap, so the order of the search does not matter.
    for (auto& key : keys(width, state))
        if (CGRectContainsPoint(CGRectInset(key.frame, -kKeyGap, -halfRowGap), point))
            return key;
    return std::nullopt;
}
