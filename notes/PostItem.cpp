/*
 * Converts a note's date to and from text with one shared pattern and works out its row height.
 */
#include "notes/PostItem.h"

#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kDatePattern = "yyyy-MM-dd HH:mm:ss";

} // namespace

// Text that does not match the pattern yields a default Date, not an error.
Date PostItem::dateFromText(const std::string& text)
{
    NSDateFormatter formatter;
    formatter.setDateFormat(kDatePattern);
    return formatter.dateFromString(text).value_or(Date {});
}

std::string PostItem::stringDate() const
{
    NSDateFormatter formatter;
    formatter.setDateFormat(kDatePattern);
    std::string text = "(";
    text += formatter.stringFromDate(date_);
    text += ")";
    return text;
}

float PostItem::heightWithFontSize(float fontSize, float cellWidth) const
{
    CGSize size = sizeWithFont(message_, UIFont::systemFontOfSize(fontSize), CGSizeMake(cellWidth - 6, 100000), NSLineBreakByWordWrapping);
    // With font size 10, a text 12 high gives 12 + 10 + 10 = 32; one 24 high gives 44, cut to 35.
    return std::min<float>(std::floor(size.height + fontSize + 10), 35);
}
