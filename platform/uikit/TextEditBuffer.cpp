/*
 * Works out which bytes typing or a backspace changes; replace() then swaps them and drops the
 * selection.
 */
#include "platform/uikit/TextEditBuffer.h"

#include <algorithm>

NSRange TextEditBuffer::rangeForTyping() const
{
    if (allSelected_)
        return { 0, text_.size() };
    return { text_.size(), 0 };
}

std::optional<NSRange> TextEditBuffer::rangeForDeleting() const
{
    if (text_.empty())
        return std::nullopt;
    if (allSelected_)
        return NSRange { 0, text_.size() };
    // Back to the first byte of the last UTF-8 sequence.
    size_t start = text_.size() - 1;
    // In "aé", 3 bytes long, start goes from 2 to 1, giving the range { 1, 2 }.
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80)
        --start;
    return NSRange { start, text_.size() - start };
}

void TextEditBuffer::replace(NSRange range, const std::string& replacement)
{
    // The location is clamped first, so the subtraction below cannot wrap.
    size_t location = std::min(range.location, text_.size());
    size_t length = std::min(range.length, text_.size() - location);
    text_.replace(location, length, replacement);
    allSelected_ = false;
}
