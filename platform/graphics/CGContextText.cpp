/*
 * Keeps the text settings of a context and draws a line of text with Pango. The setters only store
 * font name, size, drawing mode and text matrix; CGContextShowTextAtPoint reads them when it
 * draws, so they must be set beforehand. Calls on a null context do nothing.
 */
#include "platform/graphics/CGContextImpl.h"
#include "platform/graphics/FontSystem.h"
#include "platform/graphics/UIFont.h"

#include <pango/pangocairo.h>

namespace {

CGContext::Impl* implOf(const CGContextRef& c) { return c ? &c->impl() : nullptr; }

}

// The last argument is accepted but has no effect.
void CGContextSelectFont(const CGContextRef& c, const std::string& name, CGFloat size, int)
{
    if (auto* i = implOf(c)) {
        i->state().fontName = name;
        i->state().fontSize = size;
    }
}

void CGContextSetFontSize(const CGContextRef& c, CGFloat size)
{
    if (auto* i = implOf(c))
        i->state().fontSize = size;
}

void CGContextSetTextDrawingMode(const CGContextRef& c, CGTextDrawingMode mode)
{
    if (auto* i = implOf(c))
        i->state().textMode = mode;
}

void CGContextSetTextMatrix(const CGContextRef& c, CGAffineTransform t)
{
    if (auto* i = implOf(c))
        i->textMatrix = t;
}

CGAffineTransform CGContextGetTextMatrix(const CGContextRef& c)
{
    auto* i = implOf(c);
    return i ? i->textMatrix : CGAffineTransformIdentity;
}

void CGContextShowTextAtPoint(const CGContextRef& c, CGFloat x, CGFloat y, const std::string& text)
{
    auto* i = implOf(c);
    if (!i || text.empty())
        return;
    const CGContextGState& s = i->state();
    UIFontRef font = UIFont::fontWithName(s.fontName, s.fontSize);
    // An unknown font name draws nothing, as on the platform.
    if (!font || s.textMode == CGTextDrawingMode::Invisible)
        return;
    PangoLayout* layout = pango_layout_new(FontSystem::context());
    pango_layout_set_font_description(layout, font->pangoDescription());
    pango_layout_set_text(layout, text.c_str(), int(text.size()));
    // Only the first line is drawn; text after a line break is left out. The line belongs to the
    // layout, which must outlive the drawing below.
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    cairo_matrix_t textMatrix = toCairo(i->textMatrix);
    drawWithEffects(*i, [&](cairo_t* cr, double alpha) {
        cairo_save(cr);
        // Transforms set last act on the glyphs first: flip, text matrix, then position. A text
        // matrix that doubles the size therefore leaves text at x = 10 starting at 10, not 20.
        cairo_translate(cr, x, y);
        cairo_transform(cr, &textMatrix);
        // Glyphs stand up in the context's y-up sense: Pango draws y-down.
        cairo_scale(cr, 1, -1);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        if (s.textMode == CGTextDrawingMode::Fill) {
            setSourceColor(cr, s.fillColor, alpha);
            pango_cairo_show_layout_line(cr, line);
        } else {
            pango_cairo_layout_line_path(cr, line);
            // The fill keeps the path for the stroke, which is painted over it. Modes other than
            // the fill ones end up here as outline only.
            if (s.textMode == CGTextDrawingMode::FillStroke) {
                setSourceColor(cr, s.fillColor, alpha);
                cairo_fill_preserve(cr);
            }
            setSourceColor(cr, s.strokeColor, alpha);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    });
    g_object_unref(layout);
}
