/*
 * Converts a Cairo image surface to straight-alpha RGBA in memory, then encodes that buffer to a
 * file with libspng. The pixels are read as 32-bit premultiplied ARGB, so the surface must have
 * that format. The caller keeps the surface.
 */
#include "PngFile.h"

#include <cairo.h>
#include <spng.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

std::string writePng(std::string const& path, cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    unsigned char const* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride, which may be larger than width * 4.
        auto const* row = reinterpret_cast<std::uint32_t const*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = row[x];
            unsigned alpha = pixel >> 24;
            unsigned char* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // Undoes the premultiplying, rounding to nearest: channel 64 at alpha 128 gives (16320
            // + 64) / 128 = 128. Alpha 0 gives black and avoids a division by zero.
            auto unpremultiply = [alpha](unsigned channel) -> unsigned char {
                return alpha == 0 ? 0 : static_cast<unsigned char>((channel * 255 + alpha / 2) / alpha);
            };
            out[0] = unpremultiply((pixel >> 16) & 0xff);
            out[1] = unpremultiply((pixel >> 8) & 0xff);
            out[2] = unpremultiply(pixel & 0xff);
            out[3] = static_cast<unsigned char>(alpha);
        }
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        return "cannot create " + path;
    // Declared after the file, so it is freed before the file it writes to is closed.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    spng_set_png_file(context.get(), file.get());
    // Simple drawings compress well at a fast level; the build writes
    // a thousand of these.
    spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, 4);
    spng_set_option(context.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
    spng_ihdr header {};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(context.get(), &header);
    // SPNG_FMT_PNG says the buffer already has the header's layout, and finalizing writes the
    // closing chunk.
    int error = spng_encode_image(context.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (error)
        return path + ": " + spng_strerror(error);
    return {};
}
