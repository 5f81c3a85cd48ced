#include "platform/graphics/ImageCodec.h"

#include <cairo.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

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

// giflib's text for an error, never empty (an empty answer means success
// below): some failures leave a code giflib has no text for.
std::string gifFailure(int code)
{
    const char* text = GifErrorString(code);
    return text ? std::string(text) : "damaged file (giflib error " + std::to_string(code) + ")";
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

// The part of the first frame that lies on the screen: one colour index per
// pixel of that part, row by row. Neither the screen nor the frame sizes it:
// a few bytes may name a screen of millions of pixels around a tiny frame, or
// a frame of millions of pixels beside a tiny screen. Pixels that damaged data
// ended before keep the fill index.
struct FirstFrame {
    int width { 0 };
    int height { 0 };
    // The visible part, in screen pixels: [x0, x1) x [y0, y1).
    int x0 { 0 };
    int x1 { 0 };
    int y0 { 0 };
    int y1 { 0 };
    std::vector<GifColorType> colors;
    int transparentIndex { NO_TRANSPARENT_COLOR };
    std::vector<GifByteType> indices;
    bool damaged { false }; // the frame's data ended or broke before its last pixel

    size_t visibleWidth() const { return size_t(x1 - x0); }
    size_t at(int x, int y) const { return size_t(y - y0) * visibleWidth() + size_t(x - x0); }
};

// Reads the records up to the first frame and that frame. Only the first
// frame is shown, so the rest of the file is never read: a damaged later
// frame leaves the first one whole. An empty answer is success.
std::string readFirstFrame(const uint8_t* bytes, size_t size, GifByteType fill, FirstFrame& frame)
{
    Reader reader { bytes, size, 0 };
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readFromMemory, &error));
    if (!gif)
        return gifFailure(error);
    if (gif->SWidth <= 0 || gif->SHeight <= 0 || !sizeAcceptable(size_t(gif->SWidth), size_t(gif->SHeight)))
        return "bad picture size";
    frame.width = gif->SWidth;
    frame.height = gif->SHeight;

    // The graphics control block that comes last before the frame is the frame's.
    GraphicsControlBlock control {};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK)
            return gifFailure(gif->Error);
        if (type == TERMINATE_RECORD_TYPE)
            return "no frame";
        if (type == IMAGE_DESC_RECORD_TYPE)
            break;
        if (type != EXTENSION_RECORD_TYPE)
            continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK)
            return gifFailure(gif->Error);
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
            DGifExtensionToGCB(block[0], block + 1, &control);
        while (block) {
            if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK)
                return gifFailure(gif->Error);
        }
    }
    if (DGifGetImageDesc(gif.get()) != GIF_OK)
        return gifFailure(gif->Error);
    const GifImageDesc& d = gif->Image;
    if (d.Width <= 0 || d.Height <= 0 || !sizeAcceptable(size_t(d.Width), size_t(d.Height)))
        return "bad frame size";
    const ColorMapObject* colors = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!colors || colors->ColorCount <= 0)
        return "no colour table";
    frame.x0 = std::min(d.Left, frame.width);
    frame.x1 = std::max(frame.x0, std::min(d.Left + d.Width, frame.width));
    frame.y0 = std::min(d.Top, frame.height);
    frame.y1 = std::max(frame.y0, std::min(d.Top + d.Height, frame.height));
    frame.colors.assign(colors->Colors, colors->Colors + colors->ColorCount);
    frame.transparentIndex = control.TransparentColor;
    frame.indices.assign(frame.visibleWidth() * size_t(frame.y1 - frame.y0), fill);

    // Row by row, in the order the file holds them (interlaced frames in four
    // passes); each row is clipped to the screen.
    std::vector<GifByteType> row(size_t(d.Width));
    auto readRow = [&](int y) {
        // On damage the row holds what was decoded before it; the rest keeps the fill.
        std::fill(row.begin(), row.end(), fill);
        if (DGifGetLine(gif.get(), row.data(), d.Width) != GIF_OK)
            frame.damaged = true;
        int sy = d.Top + y;
        if (sy >= frame.y0 && sy < frame.y1 && frame.x1 > frame.x0)
            std::copy(row.begin() + (frame.x0 - d.Left), row.begin() + (frame.x1 - d.Left), frame.indices.begin() + ptrdiff_t(frame.at(frame.x0, sy)));
        return !frame.damaged;
    };
    if (d.Interlace) {
        constexpr int start[] = { 0, 4, 2, 1 };
        constexpr int step[] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < d.Height; y += step[pass])
                if (!readRow(y))
                    return {};
    } else {
        for (int y = 0; y < d.Height; ++y)
            if (!readRow(y))
                return {};
    }
    return {};
}

}

Decoded decodeGIF(const uint8_t* bytes, size_t size)
{
    FirstFrame frame;
    if (std::string error = readFirstFrame(bytes, size, 0x00, frame); !error.empty())
        return { nullptr, "GIF: " + error };
    // Which pixels the frame drew. When its data is damaged, giflib does not
    // say how far it got: a second reading with another fill tells, as the
    // pixels it reached are the same in both and the others differ.
    std::vector<bool> drawn;
    if (frame.damaged) {
        FirstFrame again;
        readFirstFrame(bytes, size, 0xFF, again);
        drawn.assign(frame.indices.size(), false);
        size_t drawnCount = 0;
        if (again.indices.size() == frame.indices.size()) {
            for (size_t at = 0; at < drawn.size(); ++at) {
                if (frame.indices[at] == again.indices[at]) {
                    drawn[at] = true;
                    ++drawnCount;
                }
            }
        }
        if (drawnCount == 0)
            return { nullptr, "GIF: the first frame's data is damaged" };
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width, frame.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return { nullptr, "GIF: out of memory" };
    }
    cairo_surface_flush(surface);
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    size_t stride = size_t(cairo_image_surface_get_stride(surface));
    // The new surface is clear; pixels the frame did not draw, transparent
    // ones and indices past the colour table stay so.
    for (int y = frame.y0; y < frame.y1; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels + size_t(y) * stride);
        for (int x = frame.x0; x < frame.x1; ++x) {
            size_t at = frame.at(x, y);
            int index = frame.indices[at];
            if ((frame.damaged && !drawn[at]) || index == frame.transparentIndex || index >= int(frame.colors.size()))
                continue;
            const GifColorType& c = frame.colors[size_t(index)];
            out[x] = 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
        }
    }
    cairo_surface_mark_dirty(surface);
    CGImageRef image = CGImage::createWithSurface(surface, true);
    cairo_surface_destroy(surface);
    return { image, {} };
}

} // namespace ImageCodec
