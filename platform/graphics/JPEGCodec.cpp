/*
 * Decodes JPEG data into opaque cairo surfaces and encodes images as JPEG through libjpeg. Libjpeg
 * reports fatal errors through a callback that must not return, so both directions install
 * onError, which jumps back to a setjmp point that cleans up and reports failure. That point must
 * be set before the first libjpeg call that can fail.
 */
#include "platform/graphics/ImageCodec.h"

#include <cairo.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace ImageCodec {

namespace {

// base must stay the first member: libjpeg keeps only a pointer to it, and onError casts that
// pointer back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo)
{
    // The text is formatted before the jump, while the details of the error are still in cinfo.
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings of damaged data would otherwise go to stderr.
void onMessage(j_common_ptr, int) { }

// Kept free of C++ objects with destructors: a libjpeg error leaves by longjmp.
cairo_surface_t* decodeInto(const uint8_t* bytes, size_t size, char* message)
{
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    errors.message[0] = 0;
    // Volatile because it changes after setjmp; otherwise its value after a longjmp would be
    // indeterminate and the cleanup could not rely on it.
    cairo_surface_t* volatile surface = nullptr;
    // Returns 0 when first called and 1 when onError jumps back. The caller's message buffer must
    // hold JMSG_LENGTH_MAX characters.
    if (setjmp(errors.jump)) {
        std::strncpy(message, errors.message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&cinfo);
        if (surface)
            cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    // The input is not copied, so bytes must stay valid until decoding ends.
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!sizeAcceptable(cinfo.image_width, cinfo.image_height)) {
        std::strcpy(message, "picture too large");
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    // B G R A in memory is cairo's ARGB32 on this little-endian machine.
    cinfo.out_color_space = JCS_EXT_BGRA;
    // The output colour space must be set after jpeg_read_header, which fills in defaults, and
    // before this call. Alpha comes out as 255, so no premultiplying is needed.
    jpeg_start_decompress(&cinfo);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(cinfo.output_width), int(cinfo.output_height));
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    if (!pixels) {
        std::strcpy(message, "out of memory");
        jpeg_destroy_decompress(&cinfo);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    size_t stride = size_t(cairo_image_surface_get_stride(surface));
    // jpeg_read_scanlines advances output_scanline itself. Pixel data that stops early is only a
    // warning to libjpeg, so such a picture is still returned, unlike a cut-off PNG.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + size_t(cinfo.output_scanline) * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    cairo_surface_mark_dirty(surface);
    return surface;
}

}

Decoded decodeJPEG(const uint8_t* bytes, size_t size)
{
    char message[JMSG_LENGTH_MAX] = "";
    cairo_surface_t* surface = decodeInto(bytes, size, message);
    if (!surface)
        return { nullptr, std::string("JPEG: ") + message };
    CGImageRef image = CGImage::createWithSurface(surface, false);
    cairo_surface_destroy(surface);
    return { image, {} };
}

std::vector<uint8_t> encodeJPEG(const CGImage& image, int quality)
{
    jpeg_compress_struct cinfo;
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    unsigned char* volatile buffer = nullptr;
    unsigned long length = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(buffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    jpeg_mem_dest(&cinfo, &out, &length);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 4;
    // The fourth byte is ignored, so translucent pixels are written with their premultiplied
    // colour, as if over black.
    cinfo.in_color_space = JCS_EXT_BGRX;
    // Needs the input colour space set first, since the defaults depend on it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(image.data() + size_t(cinfo.next_scanline) * image.bytesPerRow());
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // libjpeg may move to a larger buffer while writing, so out and length are final only after
    // jpeg_finish_compress. The buffer outlives the compressor and is freed here.
    buffer = out;
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(buffer, buffer + length);
    free(buffer);
    return bytes;
}

} // namespace ImageCodec
