/*
 * Draws a fixed table of pictures with cairo and turns each row into a job that writes one PNG. A
 * row pairs a file name and a pixel size with a Draw, a function that paints into whatever width
 * and height it is given. Most Draws come from small factories that keep their colours and words
 * in a closure, so one shape serves many rows. Nothing is painted while the table is built; that
 * happens when a job runs, on a surface and context of its own. A Draw may therefore leave a
 * transform or source colour behind without disturbing another picture.
 */
#include "AppPictures.h"

#include "PngFile.h"
#include "TextDrawing.h"
#include "Tissue.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

using Draw = std::function<void(cairo_t*, double width, double height)>;

// Components run from 0 to 1 and the colour is not premultiplied by alpha, as cairo's source calls
// expect.
struct Rgba {
    double r, g, b, a;
};

// Adds a closed path and leaves filling or stroking to the caller. The four corner arcs run
// clockwise from the top right, and cairo joins each to the next with a straight side. The radius
// must not exceed half the shorter side, or the corners would overlap.
void roundedRect(cairo_t* cairo, double x, double y, double w, double h, double radius)
{
    double pi = std::numbers::pi;
    // Without a new sub-path, cairo would draw a line from any earlier current point to the first
    // arc.
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cairo, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(cairo, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(cairo, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cairo);
}

// A glossy rounded box: the look of every plain button picture. The caption
// stands at `captionX` (a share of the width) across the middle.
Draw box(Rgba top, Rgba bottom, double radius, Rgba border, std::string caption = "", double captionX = 0.5)
{
    // Captures by value, because the returned function runs long after the factory's parameters
    // are gone.
    return [=](cairo_t* cairo, double w, double h) {
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, top.a);
        cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, bottom.a);
        // The path lies one pixel in, so the one-pixel border covers 0.5 to 1.5 and is not cut off
        // at the edge. The radius is capped at half the inset box: a 45 x 27 picture with radius
        // 13 gets 27 / 2 - 1 = 12.5, which makes its ends full half circles.
        roundedRect(cairo, 1, 1, w - 2, h - 2, std::min(radius, std::min(w, h) / 2 - 1));
        cairo_set_source(cairo, gradient);
        // Keeps the path, which the border stroke below uses again.
        cairo_fill_preserve(cairo);
        // Only this reference is dropped; the context holds its own while the gradient is its
        // source.
        cairo_pattern_destroy(gradient);
        cairo_set_source_rgba(cairo, border.r, border.g, border.b, border.a);
        cairo_set_line_width(cairo, 1);
        cairo_stroke(cairo);
        if (!caption.empty()) {
            cairo_set_source_rgb(cairo, 1, 1, 1);
            drawCentredText(cairo, caption, w * captionX, h / 2, h * 0.4, true);
        }
    };
}

// A round icon with a glyph: tool-menu items, bar buttons, small markers.
Draw glyph(std::string text, Rgba fill, Rgba ink = { 1, 1, 1, 1 })
{
    return [=](cairo_t* cairo, double w, double h) {
        double r = std::min(w, h) / 2 - 1;
        cairo_arc(cairo, w / 2, h / 2, r, 0, 2 * std::numbers::pi);
        cairo_set_source_rgba(cairo, fill.r, fill.g, fill.b, fill.a);
        cairo_fill(cairo);
        cairo_set_source_rgba(cairo, ink.r, ink.g, ink.b, ink.a);
        // Texts of more than two characters get a smaller size to fit the disc. In a 40-pixel
        // picture r is 19, so "+L" is drawn at 20.9 and "Mix" at 13.3. The length is counted in
        // bytes, so a non-ASCII character would count as several.
        drawCentredText(cairo, text, w / 2, h / 2, r * (text.size() > 2 ? 0.7 : 1.1), true);
    };
}

// A map pin: a round head on a needle; its colour tells which kind.
Draw pin(Rgba head, std::string mark)
{
    return [=](cairo_t* cairo, double w, double h) {
        // The head's centre lies at r + 1, which leaves one pixel above it. At 31 pixels wide r is
        // 11.78, and the head reaches from 1 to 24.56.
        double r = w * 0.38;
        cairo_set_source_rgb(cairo, 0.25, 0.25, 0.25);
        cairo_set_line_width(cairo, std::max(1.5, w / 14));
        // The needle is drawn first and starts one pixel above the head's lower edge, so the head
        // covers the joint and no gap shows.
        cairo_move_to(cairo, w / 2, r * 2);
        cairo_line_to(cairo, w / 2, h - 1);
        cairo_stroke(cairo);
        // The gradient runs from a small circle up and to the left of the middle out to the head's
        // own outline, which gives a highlight off centre.
        cairo_pattern_t* shine = cairo_pattern_create_radial(w / 2 - r / 3, r - r / 3, r / 6, w / 2, r + 1, r);
        // The highlight is the head colour with 0.4 added to each channel, capped at 1: a red of
        // 0.85 becomes 1, a green of 0.15 becomes 0.55.
        cairo_pattern_add_color_stop_rgb(shine, 0, std::min(1.0, head.r + 0.4), std::min(1.0, head.g + 0.4), std::min(1.0, head.b + 0.4));
        cairo_pattern_add_color_stop_rgb(shine, 1, head.r, head.g, head.b);
        cairo_arc(cairo, w / 2, r + 1, r, 0, 2 * std::numbers::pi);
        cairo_set_source(cairo, shine);
        cairo_fill(cairo);
        cairo_pattern_destroy(shine);
        if (!mark.empty()) {
            cairo_set_source_rgb(cairo, 1, 1, 1);
            drawCentredText(cairo, mark, w / 2, r + 1, r, true);
        }
    };
}

// The triangle points right at 0 degrees. Cairo's y axis runs downwards, so positive angles turn
// clockwise: 90 points down and -90 up.
Draw arrow(double angleDegrees, Rgba colour)
{
    return [=](cairo_t* cairo, double w, double h) {
        // The transform is not restored afterwards, so anything drawn later in the same context
        // would be moved and turned too.
        cairo_translate(cairo, w / 2, h / 2);
        cairo_rotate(cairo, angleDegrees * std::numbers::pi / 180);
        double s = std::min(w, h) / 2 - 1;
        cairo_move_to(cairo, s, 0);
        cairo_line_to(cairo, -s * 0.6, -s * 0.8);
        cairo_line_to(cairo, -s * 0.6, s * 0.8);
        cairo_close_path(cairo);
        cairo_set_source_rgba(cairo, colour.r, colour.g, colour.b, colour.a);
        cairo_fill(cairo);
    };
}

// A gesture hint: a translucent disc with the gesture's arrow and word.
Draw hint(std::string word, double angleDegrees, bool twoFingers)
{
    return [=](cairo_t* cairo, double w, double h) {
        cairo_arc(cairo, w / 2, h / 2, std::min(w, h) / 2 - 1, 0, 2 * std::numbers::pi);
        cairo_set_source_rgba(cairo, 0, 0, 0, 0.45);
        cairo_fill(cairo);
        // The rotation is for the arrow alone; restoring it before the word is drawn keeps the
        // word level.
        cairo_save(cairo);
        cairo_translate(cairo, w / 2, h * 0.42);
        cairo_rotate(cairo, angleDegrees * std::numbers::pi / 180);
        cairo_set_source_rgba(cairo, 1, 1, 1, 0.9);
        cairo_set_line_width(cairo, w / 20);
        for (int finger = 0; finger < (twoFingers ? 2 : 1); ++finger) {
            // Two fingers give two parallel arrows, a tenth of the width to each side of the axis:
            // 9 pixels each way in a 90-pixel picture.
            double offset = twoFingers ? (finger ? w / 10 : -w / 10) : 0;
            cairo_move_to(cairo, -w / 4, offset);
            cairo_line_to(cairo, w / 4, offset);
            // The arrowhead is one open line from one barb through the tip to the other, so the
            // tip gets a proper join.
            cairo_move_to(cairo, w / 4 - w / 10, offset - w / 12);
            cairo_line_to(cairo, w / 4, offset);
            cairo_line_to(cairo, w / 4 - w / 10, offset + w / 12);
        }
        // Shafts and heads are stroked in one go. With a translucent source, separate strokes
        // would look denser where they cross.
        cairo_stroke(cairo);
        cairo_restore(cairo);
        cairo_set_source_rgba(cairo, 1, 1, 1, 0.9);
        drawCentredText(cairo, word, w / 2, h * 0.78, h / 9, false);
    };
}

// The tool menu's background, as large as the image view that shows it
// centred (the panel's size, reaching 24 points left of the panel): the ear's
// tab at the left edge, where the panel's invisible ear button lies, and with
// `body` the panel itself, under both columns of items and within its frame.
Draw menuPanel(bool body)
{
    // Both variants place the tab by the same constants from the top left corner, so at equal
    // picture sizes the tab falls on the same pixels with and without the panel.
    return [=](cairo_t* cairo, double w, double h) {
        // The tab is drawn round the ear's arrow (the middle of the ear button,
        // 60 points down) and shorter than the button: on the short screen the
        // right neighbour button starts 96 points below the panel's top.
        constexpr double ear = 24, arrowY = 60, tabHalfHeight = 34, earRadius = 8, bodyRadius = 10;
        double pi = std::numbers::pi;
        // The half-pixel offsets centre the one-pixel border on whole pixels, so it stays sharp.
        double top = 0.5, bottom = h - 0.5, left = 0.5;
        // With the ear at 60 and a half height of 34, the tab's outline runs from 26.5 to 93.5.
        double tabTop = arrowY - tabHalfHeight + 0.5, tabBottom = arrowY + tabHalfHeight - 0.5;
        cairo_new_path(cairo);
        if (body) {
            // Clockwise from the body's top left; its right edge lies past
            // the screen's edge, so no border is drawn there.
            cairo_move_to(cairo, ear + bodyRadius, top);
            cairo_line_to(cairo, w, top);
            cairo_line_to(cairo, w, bottom);
            cairo_line_to(cairo, ear + bodyRadius, bottom);
            cairo_arc(cairo, ear + bodyRadius, bottom - bodyRadius, bodyRadius, pi / 2, pi);
            // The outline runs up the body's left side to the tab's lower edge and then out round
            // the tab. As tab and panel form a single path, no border line divides them and the
            // translucent fill is not laid down twice.
            cairo_line_to(cairo, ear, tabBottom);
        } else {
            // Without the body, the tab's right side closes the shape where the panel would begin.
            cairo_move_to(cairo, ear, tabTop);
            cairo_line_to(cairo, ear, tabBottom);
        }
        cairo_arc(cairo, left + earRadius, tabBottom - earRadius, earRadius, pi / 2, pi);
        cairo_arc(cairo, left + earRadius, tabTop + earRadius, earRadius, pi, 3 * pi / 2);
        cairo_line_to(cairo, ear, tabTop);
        if (body)
            cairo_arc(cairo, ear + bodyRadius, top + bodyRadius, bodyRadius, pi, 3 * pi / 2);
        cairo_close_path(cairo);
        cairo_set_source_rgba(cairo, 0.12, 0.12, 0.14, 0.92);
        cairo_fill_preserve(cairo);
        cairo_set_source_rgba(cairo, 1, 1, 1, 0.5);
        cairo_set_line_width(cairo, 1);
        cairo_stroke(cairo);
    };
}

void colourWheel(cairo_t* cairo, double w, double h)
{
    // Read pixel by pixel for the pen colour: hue by angle, white at the centre.
    cairo_surface_t* target = cairo_get_target(cairo);
    // Cairo may hold back drawing; it must be flushed before the memory is touched directly.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < static_cast<int>(h); ++y) {
        for (int x = 0; x < static_cast<int>(w); ++x) {
            // Measures from the pixel's middle, which keeps the wheel symmetrical in a picture of
            // even size.
            double dx = x + 0.5 - w / 2, dy = y + 0.5 - h / 2;
            double distance = std::sqrt(dx * dx + dy * dy) / (w / 2);
            // Pixels outside the disc are left as they were, which is transparent on a new
            // surface.
            if (distance > 1)
                continue;
            // Maps the angle from -pi..pi to 0..1. Straight right gives 0.5, which the channel
            // shifts below turn into red; straight left gives cyan.
            double hue = std::atan2(dy, dx) / (2 * std::numbers::pi) + 0.5;
            auto channel = [&](double shift) {
                double k = std::fmod(hue * 6 + shift, 6.0);
                // Tells how far the channel is held down at this hue, from 0 (fully on) to 1
                // (off). For hue 0.5, red has k = 2 and value 0, while green has k = 0 and blue k
                // = 4, both with value 1.
                double value = 1 - std::max(0.0, std::min({ k, 4 - k, 1.0 }));
                // Distance scales that reduction, so the centre is white. Halfway out to the
                // right, red stays 255 while green and blue are 255 * 0.5, rounded to 128.
                return static_cast<std::uint32_t>(std::lround(255 * (1 - distance * value)));
            };
            // The stride counts bytes, so the row offset is added before the cast and the column
            // after it.
            auto* pixel = reinterpret_cast<std::uint32_t*>(data + y * stride) + x;
            *pixel = 0xff000000u | channel(5) << 16 | channel(3) << 8 | channel(1);
        }
    }
    // Tells cairo that the memory changed behind its back; otherwise it could go on using older
    // contents.
    cairo_surface_mark_dirty(target);
}

// Seven star cells side by side: full, four fifths .. one fifth, empty, disabled.
Draw stars()
{
    return [](cairo_t* cairo, double w, double h) {
        double cell = w / 7;
        for (int i = 0; i < 7; ++i) {
            // The second cell gets 4 / 5 and the fifth 1 / 5; the last two get 0 and differ only
            // in their base colour.
            double fill = i == 0 ? 1.0 : i <= 4 ? (5 - i) / 5.0 : 0.0;
            // Filling uses up the path, so the outline is built again for the coloured part.
            auto starPath = [&] {
                for (int p = 0; p < 10; ++p) {
                    double angle = -std::numbers::pi / 2 + p * std::numbers::pi / 5;
                    // Odd points use the short radius and even ones the long, which makes five
                    // tips, the first pointing straight up. Taking the smaller of cell and height
                    // keeps the star inside its cell.
                    double r = (p % 2 ? 0.2 : 0.48) * std::min(cell, h);
                    double x = i * cell + cell / 2 + r * std::cos(angle), y = h / 2 + r * std::sin(angle);
                    p == 0 ? cairo_move_to(cairo, x, y) : cairo_line_to(cairo, x, y);
                }
                cairo_close_path(cairo);
            };
            starPath();
            if (i == 6)
                cairo_set_source_rgb(cairo, 0.55, 0.55, 0.55);
            else
                cairo_set_source_rgb(cairo, 0.35, 0.12, 0.1);
            cairo_fill(cairo);
            if (fill > 0) {
                // The clip must end with this cell, since clips only ever shrink and the next star
                // would otherwise vanish.
                cairo_save(cairo);
                // The share is of the cell's width, not the star's: in a 112-pixel strip a cell is
                // 16 wide, so four fifths colours its first 12.8 pixels.
                cairo_rectangle(cairo, i * cell, 0, cell * fill, h);
                cairo_clip(cairo);
                starPath();
                cairo_set_source_rgb(cairo, 0.9, 0.15, 0.12);
                cairo_fill(cairo);
                cairo_restore(cairo);
            }
        }
    };
}

// The I/O map's legend: the map palette with a word for each colour.
Draw legend(double textScale)
{
    return [=](cairo_t* cairo, double w, double h) {
        // Builds the background and paints it at once. Its final stroke clears the path, so the
        // first swatch starts from an empty one.
        box({ 0.1, 0.1, 0.12, 0.85 }, { 0.05, 0.05, 0.06, 0.85 }, 6, { 1, 1, 1, 0.6 })(cairo, w, h);
        // The order must match the colour indices of Tissue::MapRegion, and there must be a word
        // for each index below legendColourCount(), as the loop does no check of its own.
        static char const* words[] = { "Flexor", "Extensor", "Adductor", "Abductor", "Joint", "Nerve", "Vessel", "Other" };
        int count = legendColourCount();
        // Leaves four pixels free above and below the rows; eight rows in a 100-pixel picture
        // would be 11.5 high each.
        double row = (h - 8) / count;
        for (int i = 0; i < count; ++i) {
            TissueColour colour = colourOfTissue(Tissue::MapRegion, i);
            cairo_set_source_rgb(cairo, colour.r, colour.g, colour.b);
            // The swatch is two pixels lower than its row, which leaves a gap between neighbouring
            // colours.
            cairo_rectangle(cairo, 6, 4 + i * row + 1, row * 1.4, row - 2);
            cairo_fill(cairo);
            cairo_set_source_rgb(cairo, 1, 1, 1);
            drawText(cairo, words[i], 10 + row * 1.4, 4 + i * row, row * textScale, false);
        }
    };
}

void splash(cairo_t* cairo, double w, double h)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.12, 0.16, 0.26);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.04, 0.05, 0.08);
    cairo_set_source(cairo, gradient);
    cairo_paint(cairo);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgb(cairo, 0.93, 0.74, 0.62);
    cairo_save(cairo);
    cairo_translate(cairo, w / 2, h * 0.42);
    // The figure is laid out in units of a 320-wide screen with its origin at the body's middle; a
    // 640-wide picture doubles it.
    cairo_scale(cairo, w / 320, w / 320);
    cairo_arc(cairo, 0, -80, 22, 0, 2 * std::numbers::pi);
    cairo_fill(cairo);
    cairo_save(cairo);
    // Turns a circle of radius 30 into an ellipse reaching 63 units up and down. The path keeps
    // its shape once added, so the scale can be undone before the fill.
    cairo_scale(cairo, 1, 2.1);
    cairo_arc(cairo, 0, 0, 30, 0, 2 * std::numbers::pi);
    cairo_restore(cairo);
    cairo_fill(cairo);
    cairo_restore(cairo);
    // The splash spins its activity indicator at (240, 320) points, 20
    // points across: the title starts below it, which on the short screen
    // is lower than its place by the picture's proportions.
    constexpr double spinnerBottom = 330, gap = 6;
    double points = w / 320;
    double titleSize = w / 9;
    double titleHeight = measureText(cairo, "Velmora", titleSize, true).height;
    // The title's centre takes the lower of two places. At 320 x 480 these are 345.6 and 336 plus
    // half the title's height; at 640 x 1136 they are 817.9 and 672 plus that half.
    double titleY = std::max(h * 0.72, (spinnerBottom + gap) * points + titleHeight / 2);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    drawCentredText(cairo, "Velmora", w / 2, titleY, titleSize, true);
    // Hangs from titleY rather than from the picture's height, so it moves down together with the
    // title.
    drawCentredText(cairo, "Anatomy atlas", w / 2, titleY + h * 0.06, w / 20, false);
}

// Traces the outline clockwise from the roof's tip. The points mirror each other about the middle,
// and the eaves at 0.12 and 0.88 overhang the walls at 0.24 and 0.76.
void house(cairo_t* cairo, double w, double h)
{
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_move_to(cairo, w / 2, h * 0.15);
    cairo_line_to(cairo, w * 0.88, h * 0.5);
    cairo_line_to(cairo, w * 0.76, h * 0.5);
    cairo_line_to(cairo, w * 0.76, h * 0.85);
    cairo_line_to(cairo, w * 0.24, h * 0.85);
    cairo_line_to(cairo, w * 0.24, h * 0.5);
    cairo_line_to(cairo, w * 0.12, h * 0.5);
    cairo_close_path(cairo);
    cairo_fill(cairo);
}

struct AppPicture {
    // Points to a string literal, so copies of the entry stay valid after the table is gone.
    char const* name;
    int width;
    int height;
    Draw draw;
};

constexpr Rgba white { 1, 1, 1, 1 };
constexpr Rgba blue { 0.2, 0.45, 0.85, 1 };
constexpr Rgba grey { 0.45, 0.45, 0.48, 1 };
constexpr Rgba brown { 0.45, 0.3, 0.2, 1 };

// Builds the whole table anew on each call. A name is used as the file name just as it stands, so
// it must be unique and carry its extension; two equal names would write to the same file.
std::vector<AppPicture> appPictures()
{
    return {
        // Alert box: background stretched with caps 40/25/25/25, two buttons.
        { "alert_bg.png", 284, 140, box({ 0.2, 0.24, 0.34, 0.95 }, { 0.08, 0.1, 0.16, 0.95 }, 14, { 1, 1, 1, 0.8 }) },
        { "cancel_btn.png", 127, 43, box({ 0.5, 0.5, 0.55, 1 }, { 0.25, 0.25, 0.3, 1 }, 8, white) },
        { "other_btn.png", 127, 43, box({ 0.35, 0.55, 0.95, 1 }, { 0.15, 0.3, 0.7, 1 }, 8, white) },
        // Switch: the thumb, the blue "on" track and the grey "off" track. The
        // switch lays its "Hints" label over the thumb, so the thumb is half the
        // 90-point track wide.
        { "switchThumb.png", 45, 27, box({ 0.98, 0.98, 0.98, 1 }, { 0.85, 0.85, 0.87, 1 }, 13, { 0.6, 0.6, 0.6, 1 }) },
        { "switchBlueBg.png", 94, 27, box({ 0.3, 0.55, 0.95, 1 }, { 0.15, 0.35, 0.8, 1 }, 13, { 0.1, 0.2, 0.5, 1 }) },
        { "switchOffPlain.png", 94, 27, box({ 0.92, 0.92, 0.92, 1 }, { 0.75, 0.75, 0.75, 1 }, 13, { 0.5, 0.5, 0.5, 1 }) },
        { "home.png", 30, 30, house },
        { "MenuEar.png", 165, 336, menuPanel(false) },
        { "MenuBack.png", 165, 336, menuPanel(true) },
        { "Default.png", 320, 480, splash },
        { "Default-568h@2x.png", 640, 1136, splash },
        { "Legends.png", 124, 100, legend(0.75) },
        { "legends_for_bubble.png", 125, 101, legend(0.75) },
        // Pins: plain, with media, with a note, with both, and the user's own.
        { "flags.png", 31, 41, pin({ 0.85, 0.15, 0.12, 1 }, "") },
        { "flagsmedia.png", 31, 41, pin({ 0.15, 0.45, 0.85, 1 }, "M") },
        { "flagsnote.png", 31, 41, pin({ 0.9, 0.65, 0.1, 1 }, "N") },
        { "flagsmedianote.png", 31, 41, pin({ 0.5, 0.25, 0.75, 1 }, "+") },
        { "flagscustom.png", 31, 41, pin({ 0.15, 0.7, 0.3, 1 }, "") },
        { "infoButton.png", 24, 24, glyph("i", blue) },
        { "customPinPopoverBg.png", 68, 51, box({ 0.15, 0.15, 0.18, 0.9 }, { 0.08, 0.08, 0.1, 0.9 }, 8, { 1, 1, 1, 0.7 }) },
        { "customPinArrow.png", 12, 12, arrow(90, white) },
        { "img_small.png", 10, 10, box({ 0.3, 0.7, 0.35, 1 }, { 0.2, 0.5, 0.25, 1 }, 2, white) },
        { "video_small.png", 10, 10, arrow(0, { 0.95, 0.5, 0.2, 1 }) },
        { "sound.png", 20, 20, glyph("~", blue) },
        { "playMovie.png", 19, 20, arrow(0, white) },
        { "x.png", 30, 30, glyph("x", { 0.15, 0.15, 0.15, 0.9 }) },
        { "quiz_circle.png", 40, 40, [](cairo_t* cairo, double w, double h) {
             // The ring's outer edge lies at 17 + 2 = 19 pixels, one inside the 40-pixel picture.
             cairo_arc(cairo, w / 2, h / 2, w / 2 - 3, 0, 2 * std::numbers::pi);
             cairo_set_source_rgba(cairo, 1, 0.85, 0.1, 0.95);
             cairo_set_line_width(cairo, 4);
             cairo_stroke(cairo);
         } },
        { "correct.png", 30, 30, glyph("OK", { 0.15, 0.65, 0.25, 1 }) },
        { "wrong.png", 30, 30, glyph("X", { 0.8, 0.15, 0.12, 1 }) },
        { "radio.png", 20, 20, glyph("", grey) },
        { "radio_h.png", 20, 20, glyph("o", blue) },
        { "checkbox.png", 16, 16, box({ 0.95, 0.95, 0.95, 1 }, { 0.8, 0.8, 0.8, 1 }, 3, grey) },
        { "checkbox_h.png", 16, 16, box({ 0.3, 0.55, 0.95, 1 }, { 0.15, 0.35, 0.8, 1 }, 3, white, "v") },
        { "whiteButtonQuickQuiz_h.png", 100, 30, box({ 1, 1, 1, 1 }, { 0.82, 0.82, 0.85, 1 }, 8, grey) },
        { "whiteArrow_sort_down.png", 10, 10, arrow(90, white) },
        { "whiteArrow_sort_up.png", 10, 10, arrow(-90, white) },
        { "whiteArrow_right.png", 10, 10, arrow(0, white) },
        // The navigation panel's tabs show "...Segment_selected" while not
        // chosen and "...Segment" while chosen (and pressed): the plain name
        // carries the chosen (blue) look.
        { "leftSegment.png", 56, 30, box({ 0.3, 0.55, 0.95, 1 }, { 0.15, 0.35, 0.8, 1 }, 6, white) },
        { "leftSegment_selected.png", 56, 30, box({ 0.35, 0.35, 0.38, 1 }, { 0.2, 0.2, 0.22, 1 }, 6, white) },
        { "rightSegment.png", 56, 30, box({ 0.3, 0.55, 0.95, 1 }, { 0.15, 0.35, 0.8, 1 }, 6, white) },
        { "rightSegment_selected.png", 56, 30, box({ 0.35, 0.35, 0.38, 1 }, { 0.2, 0.2, 0.22, 1 }, 6, white) },
        { "langSwitchButton.png", 63, 30, box({ 0.35, 0.35, 0.38, 1 }, { 0.2, 0.2, 0.22, 1 }, 6, white) },
        { "background_gray.png", 130, 30, box({ 0.5, 0.5, 0.52, 1 }, { 0.38, 0.38, 0.4, 1 }, 0, { 0.3, 0.3, 0.3, 1 }) },
        { "colorWheel.png", 120, 120, colourWheel },
        { "picker_icon.png", 24, 24, glyph("P", grey) },
        { "BrownButton_n.png", 100, 30, box({ 0.55, 0.38, 0.26, 1 }, brown, 6, { 0.25, 0.15, 0.1, 1 }) },
        { "BrownButton_h.png", 100, 30, box({ 0.7, 0.5, 0.34, 1 }, { 0.55, 0.38, 0.26, 1 }, 6, { 0.25, 0.15, 0.1, 1 }) },
        // The notes' "   Back" buttons: the title's three leading blanks make
        // room for the arrow at the left end (the picture is stretched to
        // buttons 65 to 75 points wide).
        { "BrownButton_arrow_n.png", 70, 30, box({ 0.55, 0.38, 0.26, 1 }, brown, 6, { 0.25, 0.15, 0.1, 1 }, "<", 0.17) },
        { "BrownButton_arrow_h.png", 70, 30, box({ 0.7, 0.5, 0.34, 1 }, { 0.55, 0.38, 0.26, 1 }, 6, { 0.25, 0.15, 0.1, 1 }, "<", 0.17) },
        { "Stars.png", 112, 23, stars() },
        { "StarsSmall.png", 77, 16, stars() },
        // Info bar and tool menu.
        { "shareBarButton.png", 30, 30, glyph("S", grey) },
        { "shareBarButton_Selected.png", 30, 30, glyph("S", blue) },
        { "settingsBarButton.png", 30, 30, glyph("*", grey) },
        { "infoBarButton.png", 30, 30, glyph("i", grey) },
        { "helpBarButton.png", 30, 30, glyph("?", grey) },
        { "scalpel_plus.png", 40, 40, glyph("+L", { 0.7, 0.2, 0.2, 1 }) },
        { "scalpel_minus.png", 40, 40, glyph("-L", { 0.7, 0.2, 0.2, 1 }) },
        { "mix_layers.png", 40, 40, glyph("Mix", { 0.55, 0.3, 0.7, 1 }) },
        { "pins.png", 40, 40, pin({ 0.85, 0.15, 0.12, 1 }, "") },
        { "Quiz.png", 40, 40, glyph("Q", { 0.2, 0.6, 0.3, 1 }) },
        { "video.png", 40, 40, arrow(0, white) },
        { "pen.png", 40, 40, glyph("Pen", grey) },
        { "iomap.png", 40, 40, glyph("IO", { 0.9, 0.6, 0.1, 1 }) },
        { "QuickNav.png", 40, 40, glyph("Nav", blue) },
        { "index.png", 40, 40, glyph("A-Z", grey) },
        { "ethernet.png", 40, 40, glyph("...", grey) },
        // The gesture hints of the main picture.
        { "hint_swipe.png", 90, 90, hint("swipe", 0, false) },
        { "hint_swipe_down.png", 90, 90, hint("swipe down", 90, false) },
        { "hint_swipe_up.png", 90, 90, hint("swipe up", -90, false) },
        { "hint_swipe_left.png", 90, 90, hint("swipe left", 180, false) },
        { "hint_sup.png", 90, 90, hint("superior", -90, true) },
        { "hint_inf.png", 90, 90, hint("inferior", 90, true) },
        { "hint_vcut.png", 90, 90, hint("cross cut", 90, false) },
        { "hint_hcut.png", 90, 90, hint("trans cut", 0, false) },
        { "hint_hcut_up.png", 90, 90, hint("top cut", -90, false) },
        { "hint_hcut_bottom.png", 90, 90, hint("bottom cut", 90, false) },
        { "hint_zoomin.png", 90, 90, hint("zoom in", -45, true) },
        { "hint_zoomout.png", 90, 90, hint("zoom out", 135, true) },
    };
}

}

std::vector<ResourceJob> appPictureJobs()
{
    std::vector<ResourceJob> jobs;
    for (auto const& picture : appPictures()) {
        // Each job takes a copy of its entry, because the table is a temporary that dies when this
        // loop ends, before the caller can run a job.
        jobs.push_back([picture](std::string const& folder) {
            // A new ARGB surface starts fully transparent, so whatever a Draw leaves alone stays
            // see-through in the picture.
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
            cairo_t* cairo = cairo_create(surface);
            picture.draw(cairo, picture.width, picture.height);
            cairo_destroy(cairo);
            // The message is kept until the surface has been released, so a failed write frees it
            // just as a good one does.
            std::string error = writePng((std::filesystem::path(folder) / picture.name).string(), surface);
            cairo_surface_destroy(surface);
            return error;
        });
    }
    return jobs;
}
