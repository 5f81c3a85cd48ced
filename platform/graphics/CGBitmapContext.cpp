/*
 * Creates bitmap contexts over the caller's memory or memory of their own, and hands their pixels
 * out as bytes or as an image. When the requested layout matches cairo's, cairo draws straight
 * into the buffer. Otherwise a separate cairo surface does the drawing, and a ClientBitmap records
 * where each channel sits in the client's bytes. exportClient copies surface to client and
 * importClient copies back, with the exposed flag set by the first and cleared by the second.
 */
#include "platform/graphics/CGContextImpl.h"

#include <cstring>

namespace {

CGContext::Impl* implOf(const CGContextRef& c) { return c ? &c->impl() : nullptr; }

// Byte positions of one pixel for a layout cairo cannot draw into directly.
bool describeLayout(CGBitmapInfo info, ClientBitmap& layout)
{
    CGBitmapInfo alpha = info & kCGBitmapAlphaInfoMask;
    CGBitmapInfo order = info & kCGBitmapByteOrderMask;
    bool little = order == kCGBitmapByteOrder32Little;
    int a, r, g, b;
    bool skip = false;
    switch (alpha) {
    case kCGImageAlphaPremultipliedFirst:
    case kCGImageAlphaNoneSkipFirst:
        a = 0, r = 1, g = 2, b = 3;
        skip = alpha == kCGImageAlphaNoneSkipFirst;
        break;
    case kCGImageAlphaPremultipliedLast:
    case kCGImageAlphaNoneSkipLast:
        r = 0, g = 1, b = 2, a = 3;
        skip = alpha == kCGImageAlphaNoneSkipLast;
        break;
    // Other alpha kinds are refused, so neither copy loop ever has to multiply or divide colours
    // by alpha.
    default:
        return false;
    }
    // Little-endian 32-bit order reverses the four bytes: alpha-first 0, 1, 2, 3 for a, r, g, b
    // becomes 3, 2, 1, 0, which is cairo's own B G R A.
    if (little) {
        a = 3 - a, r = 3 - r, g = 3 - g, b = 3 - b;
    }
    layout.redIndex = r;
    layout.greenIndex = g;
    layout.blueIndex = b;
    // Exactly one of alphaIndex and skipIndex is -1, and the export loop relies on that to choose
    // which byte to write.
    layout.alphaIndex = skip ? -1 : a;
    layout.skipIndex = skip ? a : -1;
    return true;
}

}

// Needs a client whose data is already set, as both are used unchecked. A postponed clear is
// carried out first, or the copy would pick up the pixels from before it.
void CGContext::Impl::exportClient()
{
    settlePendingClear();
    ClientBitmap& cb = *client;
    cairo_surface_flush(surface);
    const uint8_t* in = cairo_image_surface_get_data(surface);
    size_t inStride = size_t(cairo_image_surface_get_stride(surface));
    for (size_t y = 0; y < pixelHeight; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(in + y * inStride);
        uint8_t* out = cb.data + y * cb.bytesPerRow;
        for (size_t x = 0; x < pixelWidth; ++x, out += 4) {
            // A pixel is one native integer with alpha on top: 0x80402010 gives red 0x40, green
            // 0x20, blue 0x10 and alpha 0x80.
            uint32_t p = row[x];
            out[cb.redIndex] = uint8_t(p >> 16);
            out[cb.greenIndex] = uint8_t(p >> 8);
            out[cb.blueIndex] = uint8_t(p);
            if (cb.alphaIndex >= 0)
                out[cb.alphaIndex] = uint8_t(p >> 24);
            else
                out[cb.skipIndex] = 0xFF;
        }
    }
    cb.exposed = true;
}

// The reverse of exportClient, with the same need for a client and its data. It overwrites the
// whole surface, so anything drawn since the last export is lost.
void CGContext::Impl::importClient()
{
    ClientBitmap& cb = *client;
    cairo_surface_flush(surface);
    uint8_t* out = cairo_image_surface_get_data(surface);
    size_t outStride = size_t(cairo_image_surface_get_stride(surface));
    for (size_t y = 0; y < pixelHeight; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(out + y * outStride);
        const uint8_t* in = cb.data + y * cb.bytesPerRow;
        for (size_t x = 0; x < pixelWidth; ++x, in += 4) {
            // A skipped byte may hold anything, so such pixels are taken as fully opaque.
            uint32_t a = cb.alphaIndex >= 0 ? in[cb.alphaIndex] : 0xFF;
            row[x] = (a << 24) | (uint32_t(in[cb.redIndex]) << 16) | (uint32_t(in[cb.greenIndex]) << 8) | in[cb.blueIndex];
        }
    }
    // The pixels were written behind cairo's back; without this it could go on using what it had
    // cached.
    cairo_surface_mark_dirty(surface);
    cb.exposed = false;
    // The imported bytes may hold a picture, so a later CGContextClearRect must not take the
    // surface as already empty.
    surfaceClear = false;
}

CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent, size_t bytesPerRow, const CGColorSpaceRef& space, CGBitmapInfo bitmapInfo)
{
    // Only 8-bit RGB is accepted, and the size limit also keeps the later casts to int in range.
    if (width == 0 || height == 0 || width > 32767 || height > 32767 || bitsPerComponent != 8 || !space || space->model() != CGColorSpaceModel::RGB)
        return nullptr;
    ClientBitmap layout;
    if (!describeLayout(bitmapInfo, layout))
        return nullptr;
    // Zero asks for tightly packed rows: a width of 10 gives 40 bytes. A shorter row than that is
    // refused, as pixels would overlap.
    if (bytesPerRow == 0)
        bytesPerRow = width * 4;
    if (bytesPerRow < width * 4)
        return nullptr;
    bool opaque = layout.alphaIndex < 0;
    cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    // Cairo's own layout (B G R A in memory on this little-endian machine) is
    // drawn into directly; any other goes through a surface of our own.
    bool native = layout.blueIndex == 0 && layout.greenIndex == 1 && layout.redIndex == 2
        && bytesPerRow % 4 == 0 && bytesPerRow >= size_t(cairo_format_stride_for_width(format, int(width)));
    // There are three outcomes: a native layout with caller memory is drawn into directly, a
    // native layout without memory uses cairo's own buffer, and the rest get a cairo surface plus
    // a client description.
    cairo_surface_t* surface;
    std::unique_ptr<ClientBitmap> client;
    if (native && data) {
        surface = cairo_image_surface_create_for_data(static_cast<uint8_t*>(data), format, int(width), int(height), int(bytesPerRow));
    } else {
        surface = cairo_image_surface_create(format, int(width), int(height));
        if (!native || data) {
            client = std::make_unique<ClientBitmap>(layout);
            client->bytesPerRow = bytesPerRow;
            // Memory of the context's own is only made when GetData asks for it.
            client->data = static_cast<uint8_t*>(data);
            // The caller's bytes are the starting picture, as on the platform.
            client->exposed = data != nullptr;
        }
    }
    // Cairo reports failure through an error surface rather than null, and that surface still has
    // to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto impl = std::make_unique<CGContext::Impl>();
    impl->surface = surface;
    impl->cr = cairo_create(surface);
    impl->ownsCairo = true;
    impl->pixelWidth = width;
    impl->pixelHeight = height;
    impl->opaque = opaque;
    impl->client = std::move(client);
    // A surface cairo allocates starts zeroed; caller memory may already hold a picture.
    impl->surfaceClear = !data;
    // The platform's own bitmap contexts put the origin at the bottom left.
    cairo_matrix_t flip;
    // With a height of 100, user y = 0 lands on device row 100 and y = 100 on row 0.
    cairo_matrix_init(&flip, 1, 0, 0, -1, 0, double(height));
    cairo_set_matrix(impl->cr, &flip);
    // Keeping the flip in base hides it from CGContextGetCTM, which reports identity for a new
    // context.
    impl->base = fromCairo(flip);
    return CGContext::adopt(std::move(impl));
}

// The pointer belongs to the context or the caller and must not be freed. With a client layout
// each call exports again, so the bytes are a snapshot of that moment, not a live view.
void* CGBitmapContextGetData(const CGContextRef& c)
{
    auto* i = implOf(c);
    if (!i || !i->surface)
        return nullptr;
    i->cairo();
    i->settlePendingClear();
    if (i->client) {
        if (!i->client->data) {
            i->client->data = new uint8_t[i->client->bytesPerRow * i->pixelHeight];
            // Marks the buffer for deletion in the context's destructor, so the pointer lasts as
            // long as the context.
            i->client->ownsData = true;
        }
        i->exportClient();
        return i->client->data;
    }
    cairo_surface_flush(i->surface);
    return cairo_image_surface_get_data(i->surface);
}

// A context borrowed through createWithCairo has no surface of its own and reports zero for both
// sizes.
size_t CGBitmapContextGetWidth(const CGContextRef& c) { return c && c->impl().surface ? c->impl().pixelWidth : 0; }
size_t CGBitmapContextGetHeight(const CGContextRef& c) { return c && c->impl().surface ? c->impl().pixelHeight : 0; }

size_t CGBitmapContextGetBytesPerRow(const CGContextRef& c)
{
    auto* i = implOf(c);
    if (!i || !i->surface)
        return 0;
    // Without a client this is cairo's stride, which can differ from the value passed at creation,
    // so rows must be stepped by this result.
    return i->client ? i->client->bytesPerRow : size_t(cairo_image_surface_get_stride(i->surface));
}

CGImageRef CGBitmapContextCreateImage(const CGContextRef& c)
{
    auto* i = implOf(c);
    if (!i || !i->surface)
        return nullptr;
    i->cairo();
    i->settlePendingClear();
    cairo_surface_flush(i->surface);
    const uint8_t* data = cairo_image_surface_get_data(i->surface);
    size_t stride = size_t(cairo_image_surface_get_stride(i->surface));
    if (!i->opaque)
        return CGImage::createWithARGB32(data, i->pixelWidth, i->pixelHeight, stride, true);
    // RGB24 leaves the unused byte undefined; an image reads it as alpha.
    CGImageRef image = CGImage::createWithARGB32(data, i->pixelWidth, i->pixelHeight, stride, false);
    uint8_t* pixels = cairo_image_surface_get_data(image->surface());
    size_t imageStride = image->bytesPerRow();
    for (size_t y = 0; y < i->pixelHeight; ++y) {
        // Setting the top byte leaves the colours alone: 0x00102030 becomes 0xFF102030.
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels + y * imageStride);
        for (size_t x = 0; x < i->pixelWidth; ++x)
            row[x] |= 0xFF000000u;
    }
    cairo_surface_mark_dirty(image->surface());
    return image;
}
