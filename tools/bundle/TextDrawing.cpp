/*
 * Lays out text with Pango and measures or paints it on a cairo context. Measuring and drawing
 * build their layout through the same helper, so a measured box fits what is drawn with the same
 * arguments.
 */
#include "TextDrawing.h"

#include <pango/pangocairo.h>

namespace {

// The caller owns the returned layout and must release it with g_object_unref.
PangoLayout* layoutFor(cairo_t* cairo, std::string const& text, double pixelSize, bool bold)
{
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "DejaVu Sans");
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Pango counts in units of 1/PANGO_SCALE (1024), so 20 pixels become 20480.
    pango_font_description_set_absolute_size(font, pixelSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    // The layout keeps its own copy of the description, so this one can go.
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

}

TextBox measureText(cairo_t* cairo, std::string const& text, double pixelSize, bool bold)
{
    PangoLayout* layout = layoutFor(cairo, text, pixelSize, bold);
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);
    g_object_unref(layout);
    return { static_cast<double>(width) / PANGO_SCALE, static_cast<double>(height) / PANGO_SCALE };
}

void drawText(cairo_t* cairo, std::string const& text, double x, double y, double pixelSize, bool bold)
{
    PangoLayout* layout = layoutFor(cairo, text, pixelSize, bold);
    // The point is the layout's top left corner, not the text baseline.
    cairo_move_to(cairo, x, y);
    pango_cairo_show_layout(cairo, layout);
    g_object_unref(layout);
}

void drawCentredText(cairo_t* cairo, std::string const& text, double centreX, double centreY, double pixelSize, bool bold)
{
    TextBox box = measureText(cairo, text, pixelSize, bold);
    drawText(cairo, text, centreX - box.width / 2, centreY - box.height / 2, pixelSize, bold);
}
