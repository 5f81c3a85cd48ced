#include "platform/graphics/ImageCodec.h"

#include <cairo.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace ImageCodec {

namespace {

struct Reader {
    const uint8_t* bytes;
    size_t size;
    size_t offset;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int wanted)
{
    auto* reader = static_cast<Reader*>(gif->UserData);
    size_t count = std::min(size_t(std::max(wanted, 0)), reader->size - reader->offset);
    std::memcpy(out, reader->bytes + reader->offset, count);
    reader->offset += count;
    return int(count);
}

}

Decoded decodeGIF(const uint8_t* bytes, size_t size)
{
    Reader reader { bytes, size, 0 };
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readFromMemory, &error);
    if (!gif)
        return { nullptr, std::string("GIF: ") + GifErrorString(error) };
    auto fail = [&](std::string why) -> Decoded {
        int closeError = 0;
        DGifCloseFile(gif, &closeError);
        return { nullptr, "GIF: " + why };
    };
    if (gif->SWidth <= 0 || gif->SHeight <= 0 || !sizeAcceptable(size_t(gif->SWidth), size_t(gif->SHeight)))
        return fail("bad picture size");
    // A damaged later frame still leaves the first one usable.
    if (DGifSlurp(gif) != GIF_OK && gif->ImageCount == 0)
        return fail(GifErrorString(gif->Error));
    if (gif->ImageCount < 1)
        return fail("no frame");
    const SavedImage& frame = gif->SavedImages[0];
    const ColorMapObject* colors = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    if (!colors || !frame.RasterBits)
        return fail("no colour table");
    GraphicsControlBlock control {};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, 0, &control);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gif->SWidth, gif->SHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return fail("out of memory");
    }
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    size_t stride = size_t(cairo_image_surface_get_stride(surface));
    const GifImageDesc& d = frame.ImageDesc;
    // The frame may be smaller than the screen and is clipped to it; the rest stays clear.
    for (int y = 0; y < d.Height; ++y) {
        int sy = d.Top + y;
        if (sy < 0 || sy >= gif->SHeight)
            continue;
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels + size_t(sy) * stride);
        for (int x = 0; x < d.Width; ++x) {
            int sx = d.Left + x;
            if (sx < 0 || sx >= gif->SWidth)
                continue;
            int index = frame.RasterBits[size_t(y) * d.Width + x];
            if (index == control.TransparentColor || index >= colors->ColorCount)
                continue;
            const GifColorType& c = colors->Colors[index];
            out[sx] = 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
        }
    }
    cairo_surface_mark_dirty(surface);
    int closeError = 0;
    DGifCloseFile(gif, &closeError);
    CGImageRef image = CGImage::createWithSurface(surface, true);
    cairo_surface_destroy(surface);
    return { image, {} };
}

} // namespace ImageCodec
