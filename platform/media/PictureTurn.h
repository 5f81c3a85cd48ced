#pragma once

#include <cstdint>
#include <utility>

typedef struct _cairo_surface cairo_surface_t;

// How a video's pictures are turned for showing, as its display matrix says:
// a phone stores what it filmed upright on its side, with a matrix that turns
// it back. Right angles only: flipped upside down (a mirrored matrix) first,
// then turned clockwise by whole quarters. A matrix at another angle, or none,
// leaves the pictures as they are stored.
class PictureTurn {
public:
    PictureTurn() = default;
    // FFmpeg's display matrix (AV_PKT_DATA_DISPLAYMATRIX); null: none.
    static PictureTurn ofDisplayMatrix(const int32_t* matrix);

    bool turns() const { return quarters_ != 0 || flipped_; }
    // Whether the picture shown is as wide as the one stored is high.
    bool swapsSides() const { return quarters_ % 2 != 0; }
    // The shown size of a picture stored at width x height, and back.
    std::pair<int, int> shownSize(int width, int height) const;
    std::pair<int, int> storedSize(int width, int height) const { return shownSize(width, height); }

    // Copies `stored`, pixel for pixel, turned into `shown` (of the shown size).
    void paint(cairo_surface_t* stored, cairo_surface_t* shown) const;

private:
    int quarters_ { 0 };
    bool flipped_ { false };
};
