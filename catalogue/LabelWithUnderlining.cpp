/*
 * Lays out a text word by word and draws it with a line under each piece. Drawing and measuring go
 * through the same walk, with the same font, so the height given to a caller matches the lines
 * that are later drawn. The walk takes a callback for each placed word; measuring passes none.
 */
#include "catalogue/LabelWithUnderlining.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Splits at single spaces and keeps empty words: "a  b" gives "a", "" and "b", and an empty text
// gives one empty word, so the result is never empty.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        size_t space = text.find(' ', start);
        words.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos)
            return words;
        start = space + 1;
    }
}

// The walk that both drawing and measuring take: each word with its place.
// Answers the last line's y plus the last word's height.
CGFloat walkWords(const std::string& text, CGFloat width, const std::function<void(const std::string&, CGPoint, CGSize)>& place)
{
    auto font = LabelWithUnderlining::linkFont();
    CGFloat x = 0;
    CGFloat y = 0;
    CGSize size {};
    for (const auto& word : wordsOf(text)) {
        // Measured with its leading space: at x = 60 in a width of 100, a piece 50 wide would end
        // at 110 and so goes to the next line.
        std::string piece = " " + word;
        size = LabelWithUnderlining::getSizeWithWord(piece, font);
        if (x + size.width > width) {
            x = 0;
            y += size.height;
        }
        // A line starts without the space, so the piece is measured again.
        if (x == 0) {
            piece = word;
            size = LabelWithUnderlining::getSizeWithWord(piece, font);
        }
        if (place)
            place(piece, { x, y }, size);
        x += size.width;
    }
    return y + size.height;
}

} // namespace

UIFontRef LabelWithUnderlining::linkFont()
{
    return UIFont::italicSystemFontOfSize(13);
}

CGSize LabelWithUnderlining::getSizeWithWord(const std::string& word, const UIFontRef& font)
{
    return sizeWithFont(word, font);
}

void LabelWithUnderlining::setText(const std::string& text)
{
    m_textWithUnderlining = text;
    setNeedsDisplay();
}

// Only the rectangle's width counts, and a fraction is cut off: 31.8 gives 31.
int LabelWithUnderlining::getHeightWithRect(CGRect rect, const std::string& string)
{
    return static_cast<int>(std::floor(walkWords(string, rect.size.width, nullptr)));
}

void LabelWithUnderlining::drawRect(CGRect)
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    auto colour = UIColor::colorWithRed(235 / 255.0, 207 / 255.0, 251 / 255.0, 1);
    auto font = linkFont();
    CGContextSetStrokeColorWithColor(context, colour->CGColor());
    CGContextSetFillColorWithColor(context, colour->CGColor());
    CGContextSetLineWidth(context, 1);
    walkWords(m_textWithUnderlining, bounds().size.width, [&](const std::string& piece, CGPoint at, CGSize size) {
        drawAtPoint(piece, at, font);
        // The piece includes its leading space, so the underline runs on unbroken between words of
        // one line.
        CGPoint line[] = { { at.x, at.y + size.height }, { at.x + size.width, at.y + size.height } };
        CGContextStrokeLineSegments(context, line, 2);
    });
}
