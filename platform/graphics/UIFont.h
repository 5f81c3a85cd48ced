#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

class UIFont;
using UIFontRef = std::shared_ptr<UIFont>;

// Every font is DejaVu Sans (regular, bold, oblique, bold oblique), loaded from
// its files by name, never through fontconfig's aliases: text measures the
// same on every machine. Sizes are in points.
class UIFont : public NSObject {
public:
    static UIFontRef systemFontOfSize(CGFloat size);
    static UIFontRef boldSystemFontOfSize(CGFloat size);
    static UIFontRef italicSystemFontOfSize(CGFloat size);
    // "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"
    // and the DejaVu Sans names; null for any other name.
    static UIFontRef fontWithName(const std::string& name, CGFloat size);
    // A size of 0 or less reads as the system size, 12 points.
    static constexpr CGFloat defaultSize = 12;

    UIFontRef fontWithSize(CGFloat size) const;

    const std::string& fontName() const { return fontName_; }
    std::string familyName() const;
    CGFloat pointSize() const { return pointSize_; }
    bool isBold() const { return bold_; }
    bool isItalic() const { return italic_; }
    CGFloat ascender() const;
    // Negative: below the baseline.
    CGFloat descender() const;
    // The distance from one baseline to the next.
    CGFloat lineHeight() const;

    // For the text layout: a description owned by the font.
    const PangoFontDescription* pangoDescription() const { return description_.get(); }

    UIFont(std::string fontName, CGFloat pointSize, bool bold, bool italic);

private:
    struct DescriptionFree {
        void operator()(PangoFontDescription* d) const;
    };

    std::string fontName_;
    CGFloat pointSize_ { defaultSize };
    bool bold_ { false };
    bool italic_ { false };
    std::unique_ptr<PangoFontDescription, DescriptionFree> description_;
};
