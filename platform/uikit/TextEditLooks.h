#pragma once

// How typing shows, the same in text fields and text views: the caret's
// colour and width, and the colour behind all-selected text (RGB, opaque).
namespace TextEditLooks {

struct RGB {
    double red, green, blue;
};

inline constexpr RGB kCaretColor { 0.26, 0.42, 0.95 };
inline constexpr double kCaretWidth = 2;
inline constexpr RGB kSelectionColor { 0.7, 0.82, 1 };

} // namespace TextEditLooks
