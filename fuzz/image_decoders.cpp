// Pictures from the bundle, the network and the user's files: PNG, JPEG and
// GIF, whichever the bytes start like, then each decoder on its own (a file
// may lie about its kind). A picture that decodes is encoded and read back
// when it is at most a megapixel: a few bytes may name a picture of tens of
// megapixels, whose round trip costs seconds under the sanitizers and tests
// the encoder, not the reading of the input.
#include "platform/graphics/CGImage.h"
#include "platform/graphics/ImageCodec.h"

#include <cstdint>

namespace {

constexpr size_t kRoundTripPixels = size_t(1) << 20;

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto decoded = ImageCodec::decode(data, size);
    ImageCodec::decodePNG(data, size);
    ImageCodec::decodeJPEG(data, size);
    ImageCodec::decodeGIF(data, size);
    if (decoded.image && decoded.image->width() * decoded.image->height() <= kRoundTripPixels) {
        auto png = ImageCodec::encodePNG(*decoded.image);
        ImageCodec::decodePNG(png.data(), png.size());
    }
    return 0;
}
