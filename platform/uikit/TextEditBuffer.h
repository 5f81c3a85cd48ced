#pragma once

#include "platform/foundation/NSString.h"

#include <optional>
#include <string>

// The text being edited in a field or a text view, with the caret at its end
// or the whole text selected (select all). Ranges are UTF-8 byte offsets, as
// everywhere in this platform's strings; a deletion takes one whole character.
class TextEditBuffer {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text)
    {
        text_ = std::move(text);
        allSelected_ = false;
    }
    void selectAll() { allSelected_ = !text_.empty(); }
    bool isAllSelected() const { return allSelected_; }
    void clearSelection() { allSelected_ = false; }

    // What typed text replaces: the selection, or nothing at the end.
    NSRange rangeForTyping() const;
    // What a backspace removes: the selection or the last character; nothing on empty text.
    std::optional<NSRange> rangeForDeleting() const;
    void replace(NSRange range, const std::string& replacement);

private:
    std::string text_;
    bool allSelected_ { false };
};
