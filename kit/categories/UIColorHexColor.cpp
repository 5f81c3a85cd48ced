/*
 * Turns packed or separate colour bytes into a colour, with both forms going through the same
 * unpacking.
 */
#include "kit/categories/UIColorHexColor.h"

UIColorRef colorWithHex(int32_t hex)
{
    // Read the bits unsigned: 0xFFFFFFFF is a negative int32 and must stay white.
    auto packed = static_cast<uint32_t>(hex);
    auto byte = [packed](int shift) { return static_cast<CGFloat>((packed >> shift) & 0xFF) / 255.0; };
    return UIColor::colorWithRed(byte(24), byte(16), byte(8), byte(0));
}

UIColorRef colorWithHexRed(int32_t red, int8_t green, int8_t blue, int8_t alpha)
{
    // The casts through uint8_t prevent sign extension: an alpha of -1 would otherwise set all 32
    // bits and overwrite the other channels.
    uint32_t packed = (static_cast<uint32_t>(red) & 0xFF) << 24
        | static_cast<uint32_t>(static_cast<uint8_t>(green)) << 16
        | static_cast<uint32_t>(static_cast<uint8_t>(blue)) << 8
        | static_cast<uint32_t>(static_cast<uint8_t>(alpha));
    return colorWithHex(static_cast<int32_t>(packed));
}
