#pragma once

#include <string>

typedef struct _cairo cairo_t;

struct TextBox {
    double width { 0 };
    double height { 0 };
};

// Text on the builder's pictures, always in the explicitly named DejaVu Sans
// so the pictures come out the same on every machine.
TextBox measureText(cairo_t*, std::string const& text, double pixelSize, bool bold);
void drawText(cairo_t*, std::string const& text, double x, double y, double pixelSize, bool bold);
// Text centred on a point.
void drawCentredText(cairo_t*, std::string const& text, double centreX, double centreY, double pixelSize, bool bold);
