// Pictures from the bundle, the network and the user's files: PNG, JPEG and
// GIF, whichever the bytes start like, then each decoder on its own (a file
// may lie about its kind). A picture that decodes is encoded and read back.
#include "platform/graphics/ImageCodec.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto decoded = ImageCodec::decode(data, size);
    ImageCodec::decodePNG(data, size);
    ImageCodec::decodeJPEG(data, size);
    ImageCodec::decodeGIF(data, size);
    if (decoded.image) {
        auto png = ImageCodec::encodePNG(*decoded.image);
        ImageCodec::decodePNG(png.data(), png.size());
    }
    return 0;
}
