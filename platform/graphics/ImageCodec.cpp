/*
 * Recognises picture bytes, hands them to the matching decoder, and converts between PNG data and
 * cairo pixels. A file goes from decodeFile through decode and detectFormat to one decoder, and
 * comes back as an image or as null with a reason. PNG holds straight colour while cairo's ARGB32
 * holds premultiplied colour, so decoding multiplies by alpha and encoding divides it out again.
 * Both directions run libspng one row at a time and count a picture as complete only when SPNG_EOI
 * arrives.
 */
#include "platform/graphics/ImageCodec.h"

#include <cairo.h>
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace ImageCodec {

namespace {

// Pictures larger than this are refused rather than allocated: a corrupt or
// hostile header must not take the memory of the whole program.
constexpr size_t maxSide = 16384;
// 67,108,864 pixels, or 256 MiB at four bytes each. This is tighter than the side limit alone:
// 16384 x 4096 just passes, 16384 x 16384 does not.
constexpr size_t maxPixels = size_t(64) << 20;

Decoded failure(std::string why) { return { nullptr, std::move(why) }; }

// Lets the unique_ptr free the context on every early return.
struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// Packs one straight RGBA pixel into cairo's 0xAARRGGBB word, with the colours scaled by alpha.
inline uint32_t premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    if (a == 255)
        return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    // Cairo expects no colour channel above alpha, so a fully transparent pixel loses its colour
    // and becomes zero.
    if (a == 0)
        return 0;
    // Divides c * a by 255 with rounding, using shifts only. For c = 200 and a = 128, t is 25728,
    // and (25728 + 100) >> 8 gives 100.
    auto mul = [a](uint32_t c) {
        uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return (uint32_t(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

}

bool sizeAcceptable(size_t width, size_t height)
{
    // The sides are checked before the product, so the multiplication cannot overflow even for
    // huge claimed sizes.
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

Format detectFormat(const uint8_t* bytes, size_t size)
{
    // Each test checks the size before it touches the bytes, so short or empty input falls through
    // to Unknown without a read past the end.
    static const uint8_t png[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (size >= 8 && std::memcmp(bytes, png, 8) == 0)
        return Format::PNG;
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return Format::JPEG;
    if (size >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0))
        return Format::GIF;
    return Format::Unknown;
}

Decoded decode(const uint8_t* bytes, size_t size)
{
    switch (detectFormat(bytes, size)) {
    case Format::PNG:
        return decodePNG(bytes, size);
    case Format::JPEG:
        return decodeJPEG(bytes, size);
    case Format::GIF:
        return decodeGIF(bytes, size);
    case Format::Unknown:
        break;
    }
    return failure("not a PNG, JPEG or GIF picture");
}

Decoded decodeFile(const std::string& path)
{
    // A folder opens like a file here and its first read throws.
    std::error_code ignored;
    // A failed query, for instance on a path that does not exist, returns false here, and the open
    // below then reports the problem.
    if (std::filesystem::is_directory(path, ignored))
        return failure(path + " is a folder, not a picture");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return failure("cannot open " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return failure("cannot read " + path);
    // An empty file arrives here with size 0, which detectFormat answers with Unknown, so it ends
    // as an ordinary failure.
    Decoded result = decode(bytes.data(), bytes.size());
    if (!result.image)
        result.error = path + ": " + result.error;
    return result;
}

Decoded decodePNG(const uint8_t* bytes, size_t size)
{
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
    if (!ctx)
        return failure("out of memory");
    // A wrong checksum does not reject a chunk, so a picture with bad checksums can still decode
    // if its data holds together.
    spng_set_crc_action(ctx.get(), SPNG_CRC_USE, SPNG_CRC_USE);
    // The limits have to be in place before spng_get_ihdr, the first call that parses the file.
    spng_set_image_limits(ctx.get(), maxSide, maxSide);
    spng_set_chunk_limits(ctx.get(), 1 << 24, 1 << 26);
    if (int err = spng_set_png_buffer(ctx.get(), bytes, size))
        return failure(spng_strerror(err));
    spng_ihdr ihdr;
    if (int err = spng_get_ihdr(ctx.get(), &ihdr))
        return failure(std::string("PNG: ") + spng_strerror(err));
    if (!sizeAcceptable(ihdr.width, ihdr.height))
        return failure("PNG: picture too large");
    // Palette, grey and truecolour pictures have no alpha channel but may carry transparency in a
    // tRNS chunk. It counts as alpha here because SPNG_DECODE_TRNS below applies it to the pixels.
    spng_trns trns;
    bool hasAlpha = ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA || ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA
        || spng_get_trns(ctx.get(), &trns) == 0;
    size_t rowBytes = size_t(ihdr.width) * 4;
    // With a null buffer and the progressive flag this only prepares the decoder; the pixels come
    // from spng_decode_row.
    if (int err = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE))
        return failure(std::string("PNG: ") + spng_strerror(err));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(ihdr.width), int(ihdr.height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return failure("out of memory");
    }
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    size_t stride = size_t(cairo_image_surface_get_stride(surface));
    std::vector<uint8_t> row(rowBytes);
    int err = 0;
    spng_row_info info;
    // Interlaced pictures deliver rows out of order; the row info says where.
    while ((err = spng_get_row_info(ctx.get(), &info)) == 0) {
        err = spng_decode_row(ctx.get(), row.data(), rowBytes);
        // SPNG_EOI comes together with the last row, whose pixels are valid, so that row is still
        // stored before the loop ends.
        if (err != 0 && err != SPNG_EOI)
            break;
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels + size_t(info.row_num) * stride);
        const uint8_t* in = row.data();
        for (uint32_t x = 0; x < ihdr.width; ++x, in += 4)
            out[x] = premultiplied(in[0], in[1], in[2], in[3]);
        if (err == SPNG_EOI)
            break;
    }
    // Any other ending, such as data that stops early, drops the whole surface: a partial PNG is
    // never returned.
    if (err != SPNG_EOI) {
        cairo_surface_destroy(surface);
        return failure(std::string("PNG: ") + spng_strerror(err));
    }
    // The pixels were written behind cairo's back, so cairo has to be told before the surface is
    // used.
    cairo_surface_mark_dirty(surface);
    CGImageRef image = CGImage::createWithSurface(surface, hasAlpha);
    cairo_surface_destroy(surface);
    return { image, {} };
}

// Sets up a progressive encoder, feeds it rows of straight RGB or RGBA built from the
// premultiplied pixels, and copies the finished buffer out. The options and header must be set
// before spng_encode_image starts the encoding.
std::vector<uint8_t> encodePNG(const CGImage& image)
{
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx)
        return {};
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    // Speed over size, measured on rendered frames: the Sub filter with zlib's
    // run-length strategy encodes in about twice the decoding time and still
    // makes files smaller than zlib's fastest level without filtering.
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_SUB);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, Z_RLE);
    bool alpha = image.hasAlpha();
    spng_ihdr ihdr {};
    ihdr.width = uint32_t(image.width());
    ihdr.height = uint32_t(image.height());
    ihdr.bit_depth = 8;
    ihdr.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    if (spng_set_ihdr(ctx.get(), &ihdr))
        return {};
    if (spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE))
        return {};
    size_t channels = alpha ? 4 : 3;
    std::vector<uint8_t> row(image.width() * channels);
    // Straight colour = premultiplied * 255 / alpha, by a table of reciprocals.
    static const std::array<uint32_t, 256> reciprocal = [] {
        // Entries are 16.16 fixed-point values of 255 / a, rounded. Entry 0 stays 0, so pixels
        // with zero alpha come out with zero colour instead of dividing by zero.
        std::array<uint32_t, 256> r {};
        for (uint32_t a = 1; a < 256; ++a)
            r[a] = (255u * 65536u + a / 2) / a;
        return r;
    }();
    int err = 0;
    for (size_t y = 0; y < image.height(); ++y) {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(image.data() + y * image.bytesPerRow());
        uint8_t* out = row.data();
        if (!alpha) {
            for (size_t x = 0; x < image.width(); ++x, out += 3) {
                uint32_t p = in[x];
                out[0] = uint8_t(p >> 16);
                out[1] = uint8_t(p >> 8);
                out[2] = uint8_t(p);
            }
        } else {
            for (size_t x = 0; x < image.width(); ++x, out += 4) {
                uint32_t p = in[x];
                uint32_t a = p >> 24;
                uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (a != 255) {
                    // For alpha 128, k is 130560, and a stored 100 becomes (13056000 + 32768) >>
                    // 16 = 199. A colour that began as 200 is also stored as 100, so a round trip
                    // can shift translucent colours slightly. The largest product, 255 * 16711680,
                    // still fits in 32 bits.
                    uint32_t k = reciprocal[a];
                    // The clamp matters only when a channel exceeds its alpha, which valid
                    // premultiplied data does not have; without it the cast to a byte would wrap.
                    r = std::min(255u, (r * k + 32768) >> 16);
                    g = std::min(255u, (g * k + 32768) >> 16);
                    b = std::min(255u, (b * k + 32768) >> 16);
                }
                out[0] = uint8_t(r);
                out[1] = uint8_t(g);
                out[2] = uint8_t(b);
                out[3] = uint8_t(a);
            }
        }
        err = spng_encode_row(ctx.get(), row.data(), row.size());
        if (err != 0 && err != SPNG_EOI)
            return {};
    }
    // With SPNG_ENCODE_FINALIZE the last row answers SPNG_EOI once the file is finished. An image
    // with no rows leaves err at 0 and also ends here.
    if (err != SPNG_EOI)
        return {};
    size_t length = 0;
    int error = 0;
    // Ownership of the buffer passes to the caller, so it is copied into the vector and then
    // freed.
    void* buffer = spng_get_png_buffer(ctx.get(), &length, &error);
    if (!buffer)
        return {};
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
    free(buffer);
    return bytes;
}

} // namespace ImageCodec
