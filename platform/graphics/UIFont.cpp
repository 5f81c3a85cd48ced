/*
 * Describes a font by name, size and two style flags, and builds from them the Pango description
 * that the text layout uses. The factories end in one constructor, which chooses the typeface from
 * the flags alone; the name is kept for reporting and for familyName. The vertical metrics are
 * looked up in Pango again on each call, so loops do well to read them once.
 */
#include "platform/graphics/UIFont.h"

#include "platform/graphics/FontSystem.h"

#include <pango/pango.h>

#include <array>

namespace {

UIFontRef make(std::string name, CGFloat size, bool bold, bool italic)
{
    return std::make_shared<UIFont>(std::move(name), size, bold, italic);
}

struct KnownName {
    const char* name;
    bool bold;
    bool italic;
};

// The names the atlas asks for, all resolved to DejaVu Sans.
constexpr std::array<KnownName, 8> knownNames { {
    { "Helvetica", false, false },
    { "Helvetica-Bold", true, false },
    { "Helvetica-Oblique", false, true },
    { "Helvetica-BoldOblique", true, true },
    { "DejaVuSans", false, false },
    { "DejaVuSans-Bold", true, false },
    { "DejaVuSans-Oblique", false, true },
    { "DejaVuSans-BoldOblique", true, true },
} };

// The caller owns the returned metrics and must unref them after its last read.
PangoFontMetrics* metricsOf(const UIFont& font)
{
    return pango_context_get_metrics(FontSystem::context(), font.pangoDescription(), nullptr);
}

}

// Defined here because the header only forward-declares the Pango type.
void UIFont::DescriptionFree::operator()(PangoFontDescription* d) const { pango_font_description_free(d); }

// The size is corrected before the description is built, and the body reads the corrected member
// rather than the parameter: 0 becomes 12, which is 12288 Pango units.
UIFont::UIFont(std::string fontName, CGFloat pointSize, bool bold, bool italic)
    : fontName_(std::move(fontName))
    , pointSize_(pointSize > 0 ? pointSize : defaultSize)
    , bold_(bold)
    , italic_(italic)
    , description_(pango_font_description_new())
{
    pango_font_description_set_family(description_.get(), FontSystem::family);
    pango_font_description_set_weight(description_.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description_.get(), italic ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
    // One user-space unit is one point, whatever the device resolution.
    pango_font_description_set_absolute_size(description_.get(), pointSize_ * PANGO_SCALE);
}

UIFontRef UIFont::systemFontOfSize(CGFloat size) { return make(".SystemFont", size, false, false); }
UIFontRef UIFont::boldSystemFontOfSize(CGFloat size) { return make(".SystemFont-Bold", size, true, false); }
UIFontRef UIFont::italicSystemFontOfSize(CGFloat size) { return make(".SystemFont-Italic", size, false, true); }

// The match is exact, including case. The system font names are not in the table, so passing one
// back here gives null; fontWithSize is the way to resize such a font.
UIFontRef UIFont::fontWithName(const std::string& name, CGFloat size)
{
    for (const KnownName& known : knownNames) {
        if (name == known.name)
            return make(name, size, known.bold, known.italic);
    }
    return nullptr;
}

UIFontRef UIFont::fontWithSize(CGFloat size) const { return make(fontName_, size, bold_, italic_); }

std::string UIFont::familyName() const
{
    // The rfind from position 0 tests for a prefix. Other names are cut at the first dash, so
    // "Helvetica-Bold" gives "Helvetica"; a name without a dash stays whole.
    return fontName_.rfind(".SystemFont", 0) == 0 ? ".SystemFont" : fontName_.substr(0, fontName_.find('-'));
}

CGFloat UIFont::ascender() const
{
    PangoFontMetrics* m = metricsOf(*this);
    CGFloat v = CGFloat(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    return v;
}

CGFloat UIFont::descender() const
{
    PangoFontMetrics* m = metricsOf(*this);
    // Pango reports the descent as a positive distance, hence the sign.
    CGFloat v = -CGFloat(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    return v;
}

CGFloat UIFont::lineHeight() const
{
    PangoFontMetrics* m = metricsOf(*this);
    CGFloat v = CGFloat(pango_font_metrics_get_height(m)) / PANGO_SCALE;
    // Pango can report a height of 0 when the font gives none; ascent plus descent stands in.
    // TextLayout::limitHeight divides by this value, so a zero must not reach it.
    if (v <= 0)
        v = CGFloat(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    return v;
}
