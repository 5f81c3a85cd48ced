/*
 * Paints one picture job in layers on a cairo image surface and writes it as a PNG. A plain part
 * gets a backdrop, a turntable when the pitch allows, and the outlines of its sub-parts; other
 * kinds get only their solids and a label. Cairo and the ray caster take turns on the same pixels,
 * so the flush and mark-dirty calls between them matter. The helpers work in content units
 * multiplied by `pixelsPerUnit`, which lets the same layout fit any picture size.
 */
#include "PictureComposer.h"

#include "Camera.h"
#include "DemoContent.h"
#include "PartTree.h"
#include "PicturePlan.h"
#include "PngFile.h"
#include "RayCaster.h"
#include "TextDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

void drawBackdrop(cairo_t* cairo, int width, int height)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.15, 0.17, 0.21);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.30, 0.32, 0.37);
    cairo_set_source(cairo, gradient);
    cairo_paint(cairo);
    // The context holds its own reference to the source, so this drops only the one taken here.
    cairo_pattern_destroy(gradient);
}

// The turntable under the part turns with it: its ticks are 10 degrees
// apart and the red one marks the figure's front.
void drawTurntable(cairo_t* cairo, Framing const& framing, Camera const& camera, double pixelsPerUnit)
{
    Vec3 centre = framing.centre();
    // Dividing by 0.98 puts the floor about 2% further below the centre than the half height, so
    // the table does not cut into the solids' lower end.
    double floor = centre.y - framing.halfHeight() / 0.98;
    double radius = framing.radius() * 1.02;
    // Angle 0 points along +z and angles grow towards +x. The circle is projected point by point,
    // so it takes the camera's perspective or tilt from the framing.
    auto point = [&](double angle, double r) {
        Vec3 p { centre.x + r * std::sin(angle), floor, centre.z + r * std::cos(angle) };
        return std::pair { framing.contentX(camera, p) * pixelsPerUnit, framing.contentY(camera, p) * pixelsPerUnit };
    };
    // The 72 steps of 5 degrees end where they began, and closing the path then joins the outline
    // without a gap.
    for (int i = 0; i <= 72; ++i) {
        auto [x, y] = point(i * std::numbers::pi / 36, radius);
        if (i == 0)
            cairo_move_to(cairo, x, y);
        else
            cairo_line_to(cairo, x, y);
    }
    cairo_close_path(cairo);
    cairo_set_source_rgba(cairo, 0.55, 0.57, 0.62, 0.55);
    // The path is kept after filling so that the stroke below can outline the same shape.
    cairo_fill_preserve(cairo);
    cairo_set_source_rgba(cairo, 0.85, 0.87, 0.9, 0.7);
    cairo_set_line_width(cairo, std::max(0.5, pixelsPerUnit));
    cairo_stroke(cairo);
    for (int i = 0; i < 36; ++i) {
        double angle = i * std::numbers::pi / 18;
        // The front tick starts at 0.72 of the radius and the others at 0.88, so it is longer as
        // well as red.
        auto [x0, y0] = point(angle, radius * (i == 0 ? 0.72 : 0.88));
        auto [x1, y1] = point(angle, radius);
        cairo_move_to(cairo, x0, y0);
        cairo_line_to(cairo, x1, y1);
        if (i == 0)
            cairo_set_source_rgba(cairo, 0.95, 0.2, 0.15, 0.95);
        else
            cairo_set_source_rgba(cairo, 0.9, 0.92, 0.95, 0.6);
        cairo_set_line_width(cairo, std::max(0.5, (i == 0 ? 3.0 : 1.2) * pixelsPerUnit));
        cairo_stroke(cairo);
    }
}

void drawSubPartOutlines(cairo_t* cairo, PartSpec const& part, PartTree const& tree, Camera const& camera, double pixelsPerUnit)
{
    double dash[] = { 5 * pixelsPerUnit, 3 * pixelsPerUnit };
    // Holds the label boxes placed so far, in pixels, for the overlap test below.
    std::vector<ContentRect> labels;
    for (auto const& placement : tree.placementsIn(part, camera)) {
        ContentRect zoom = placement.zoomout;
        // The round before left its dash pattern set, so it is cleared for the solid zoom
        // rectangle.
        cairo_set_dash(cairo, nullptr, 0, 0);
        cairo_set_line_width(cairo, std::max(0.5, 0.8 * pixelsPerUnit));
        cairo_set_source_rgba(cairo, 0.45, 0.85, 1.0, 0.35);
        cairo_rectangle(cairo, zoom.x * pixelsPerUnit, zoom.y * pixelsPerUnit, zoom.width * pixelsPerUnit, zoom.height * pixelsPerUnit);
        cairo_stroke(cairo);
        ContentRect hit = placement.hitarea;
        cairo_set_dash(cairo, dash, 2, 0);
        cairo_set_line_width(cairo, std::max(0.5, 1.2 * pixelsPerUnit));
        cairo_set_source_rgba(cairo, 1, 1, 1, 0.55);
        cairo_rectangle(cairo, hit.x * pixelsPerUnit, hit.y * pixelsPerUnit, hit.width * pixelsPerUnit, hit.height * pixelsPerUnit);
        cairo_stroke(cairo);
        // Each sub-part's name sits in its tap area, moved down past the
        // names already written where tap areas meet.
        double size = std::max(5.0, 10 * pixelsPerUnit);
        TextBox box = measureText(cairo, placement.child->header, size, false);
        ContentRect label { (hit.x + 3) * pixelsPerUnit, (hit.y + 2) * pixelsPerUnit, box.width, box.height };
        auto overlaps = [&](ContentRect const& other) {
            return label.x < other.x + other.width && other.x < label.x + label.width && label.y < other.y + other.height && other.y < label.y + label.height;
        };
        // Each move is checked against all earlier labels again, as stepping past one can land on
        // another. With boxes 12 high, a second label at y 2 moves to 14, where it only touches
        // the first; touching does not count as overlap.
        while (std::any_of(labels.begin(), labels.end(), overlaps))
            label.y += box.height;
        labels.push_back(label);
        cairo_set_source_rgba(cairo, 1, 1, 1, 0.8);
        drawText(cairo, placement.child->header, label.x, label.y, size, false);
    }
    // Leaves the context with solid lines for whatever is drawn next.
    cairo_set_dash(cairo, nullptr, 0, 0);
}

std::string kindText(PartKind kind)
{
    switch (kind) {
    case PartKind::Plain: return "part";
    case PartKind::Layer: return "layer";
    case PartKind::ColoredLayer: return "colored layer";
    case PartKind::IOMap: return "I/O map";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

// The label: which part, which view, which frame. Layers put theirs on the
// right, a line lower per level, so stacked pictures keep every label readable.
void drawLabel(cairo_t* cairo, PictureJob const& job, PartTree const& tree, int width, double pixelsPerUnit)
{
    double size = std::max(6.0, 13 * pixelsPerUnit);
    // All three lines are measured before the box is drawn, because the box must lie beneath the
    // text and a layer's x depends on the widest line.
    std::string lines[] = { job.part->header, job.viewLine, job.frameLine + " | " + kindText(job.part->kind) };
    double boxWidth = 0, boxHeight = 0;
    for (auto const& text : lines) {
        // The title is recognised by its address, so the loop must go by reference; a copy would
        // never match. Bold must be the same here and when drawing, or the box would not fit.
        TextBox box = measureText(cairo, text, size, &text == &lines[0]);
        boxWidth = std::max(boxWidth, box.width);
        boxHeight += box.height;
    }
    double pad = 4 * pixelsPerUnit;
    bool plain = job.part->isPlain();
    // Counts levels below the plain part the layer lies on, so the first layer has depth 1.
    int layerDepth = tree.depthOf(*job.part) - tree.depthOf(tree.basePartOf(*job.part));
    // The box is two pads wider than its text, so three pads leave one free at the edge. With
    // width 600, text 100 and pad 4, x is 488 and the box ends at 596.
    double x = plain ? pad : width - boxWidth - 3 * pad;
    // With text 48 high and pad 4, the first layer's box runs from 4 to 60 and the next starts at
    // 64, one pad lower.
    double y = plain ? pad : pad + (layerDepth - 1) * (boxHeight + 3 * pad);
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.55);
    cairo_rectangle(cairo, x, y, boxWidth + 2 * pad, boxHeight + 2 * pad);
    cairo_fill(cairo);
    double lineY = y + pad;
    for (auto const& text : lines) {
        bool bold = &text == &lines[0];
        if (bold)
            cairo_set_source_rgb(cairo, 1, 0.92, 0.55);
        else
            cairo_set_source_rgb(cairo, 1, 1, 1);
        drawText(cairo, text, x + pad, lineY, size, bold);
        lineY += measureText(cairo, text, size, bold).height;
    }
}

}

std::string composePicture(PictureJob const& job, PartTree const& tree, int width, int height, std::string const& outputRoot)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    // The scale follows the width alone, so the height must keep the content frame's proportions.
    double pixelsPerUnit = width / Framing::contentWidth;
    Framing const& framing = tree.framingOf(*job.part);
    bool plain = job.part->isPlain();
    // A new ARGB surface starts fully transparent. Layers leave it so, and the pictures beneath
    // show through when they are stacked.
    if (plain) {
        drawBackdrop(cairo, width, height);
        // The table is painted before the solids and so lies behind them; at a negative pitch it
        // is left out.
        if (job.pose.camera.pitchDegrees() >= 0)
            drawTurntable(cairo, framing, job.pose.camera, pixelsPerUnit);
    }
    // Cairo must finish its pending drawing before the caster writes to the pixels directly.
    cairo_surface_flush(surface);
    RayCaster caster(tree.pictureSolidsOf(*job.part), framing, job.pose, width, height);
    // The caster takes the row length in pixels, and the stride is in bytes at 4 bytes a pixel.
    caster.castOnto(reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)), cairo_image_surface_get_stride(surface) / 4);
    // Tells cairo that the pixels changed behind its back, which it must know before drawing the
    // outlines and label over them.
    cairo_surface_mark_dirty(surface);
    if (plain)
        drawSubPartOutlines(cairo, *job.part, tree, job.pose.camera, pixelsPerUnit);
    drawLabel(cairo, job, tree, width, pixelsPerUnit);
    cairo_destroy(cairo);

    std::filesystem::path path = std::filesystem::path(outputRoot) / job.path;
    std::error_code error;
    // The error_code form does not throw; the text returned comes from writePng alone.
    std::filesystem::create_directories(path.parent_path(), error);
    std::string result = writePng(path.string(), surface);
    cairo_surface_destroy(surface);
    return result;
}
