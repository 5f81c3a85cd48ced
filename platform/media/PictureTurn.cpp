#include "platform/media/PictureTurn.h"

#include <cairo.h>

extern "C" {
#include <libavutil/display.h>
}

#include <cmath>

PictureTurn PictureTurn::ofDisplayMatrix(const int32_t* matrix)
{
    PictureTurn turn;
    if (!matrix)
        return turn;
    // FFmpeg counts counterclockwise; NaN for a matrix that flattens the picture.
    double clockwise = -av_display_rotation_get(matrix);
    if (!std::isfinite(clockwise))
        return turn;
    double quarters = std::round(clockwise / 90);
    // As FFmpeg's own command does, a degree either side is a right angle.
    if (std::fabs(clockwise - quarters * 90) >= 1)
        return turn;
    turn.quarters_ = (static_cast<int>(quarters) % 4 + 4) % 4;
    // A matrix whose sides turn the other way round mirrors: the form with
    // the picture flipped upside down before the turn.
    turn.flipped_ = static_cast<double>(matrix[0]) * matrix[4] - static_cast<double>(matrix[1]) * matrix[3] < 0;
    return turn;
}

std::pair<int, int> PictureTurn::shownSize(int width, int height) const
{
    return swapsSides() ? std::pair { height, width } : std::pair { width, height };
}

void PictureTurn::paint(cairo_surface_t* stored, cairo_surface_t* shown) const
{
    double width = cairo_image_surface_get_width(stored);
    double height = cairo_image_surface_get_height(stored);
    // Where a stored pixel lands: flipped in its place, then each quarter
    // turn takes (x, y) of a picture `height` high to (height - y, x).
    cairo_matrix_t landing;
    cairo_matrix_init(&landing, 1, 0, 0, flipped_ ? -1 : 1, 0, flipped_ ? height : 0);
    for (int quarter = 0; quarter < quarters_; ++quarter) {
        cairo_matrix_t turn;
        cairo_matrix_init(&turn, 0, 1, -1, 0, height, 0);
        cairo_matrix_multiply(&landing, &landing, &turn);
        std::swap(width, height);
    }
    // The pattern's matrix goes the other way, from the shown pixel to the stored one.
    cairo_matrix_invert(&landing);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(stored);
    cairo_pattern_set_matrix(pattern, &landing);
    // Whole pixels onto whole pixels: nothing to filter (and pixman copies
    // quarter turns along its own fast path).
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_t* cr = cairo_create(shown);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_pattern_destroy(pattern);
}
