#include "kit/controls/UnderLineLabel.h"

#include <cmath>

#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"

void UnderLineLabel::drawRect(CGRect rect)
{
    UILabel::drawRect(rect);
    const std::string& all = text();
    if (all.empty())
        return;
    CGContextRef context = UIGraphicsGetCurrentContext();
    CGFloat offset = 0;
    std::string line;
    auto underline = [&] {
        CGSize size = sizeWithFont(line, font());
        CGContextSetRGBStrokeColor(context, 135.0 / 255, 225.0 / 255, 255.0 / 255, 1.0);
        CGContextSetLineWidth(context, 1.0);
        CGFloat y = offset + size.height;
        CGPoint segment[] = { { 0, y }, { size.width, y } };
        CGContextStrokeLineSegments(context, segment, 2);
        // The offset keeps whole points only: the fraction is lost per line.
        offset = std::trunc(y);
        line.clear();
    };
    // Only a line feed ends a line; a carriage return is measured with it.
    // The bytes of other characters are kept together in the line, so
    // walking bytes splits lines exactly where walking UTF-16 units would.
    for (size_t i = 0; i < all.size(); ++i) {
        bool lineFeed = all[i] == '\n';
        if (!lineFeed)
            line.push_back(all[i]);
        if (lineFeed || i + 1 == all.size())
            underline();
    }
}
