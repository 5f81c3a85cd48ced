/*
 * Draws two palette-indexed frames straight into a GIF file through giflib. The calls follow the
 * file's own order: version, screen, loop extension, then each frame's delay, descriptor and
 * lines. The first failure clears ok, which skips the remaining writes but still reaches the
 * clean-up.
 */
#include "GifFile.h"

#include <gif_lib.h>

#include <vector>

std::string writeGif(std::string const& path, int width, int height)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return "cannot create " + path;
    // GifMakeMapObject accepts only powers of two, so the table has four entries although the
    // pixels use indices 0 to 2.
    GifColorType colours[4] = { { 30, 34, 48 }, { 60, 68, 90 }, { 240, 190, 60 }, { 255, 255, 255 } };
    ColorMapObject* palette = GifMakeMapObject(4, colours);
    // Must precede the screen descriptor, which writes the file header.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 2, 0, palette) == GIF_OK;
    // Loop forever: the application extension every viewer knows.
    unsigned char loop[] = { 1, 0, 0 };
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK && EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK
        && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int frame = 0; frame < 2 && ok; ++frame) {
        unsigned char delay[] = { 0, 50, 0, 0 }; // half a second per frame
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, delay) == GIF_OK && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        // The ball's centre moves from one third of the width to two thirds, for example from 100
        // to 200 at width 300.
        int ballX = frame == 0 ? width / 3 : 2 * width / 3;
        for (int y = 0; y < height && ok; ++y) {
            for (int x = 0; x < width; ++x) {
                int dx = x - ballX, dy = y - height / 2;
                if (dx * dx + dy * dy < (height / 5) * (height / 5))
                    line[static_cast<std::size_t>(x)] = 2;
                else
                    line[static_cast<std::size_t>(x)] = ((x / 16 + y / 16) % 2) ? 1 : 0;
            }
            ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
        }
    }
    GifFreeMapObject(palette);
    int closeError = 0;
    // Closing can fail as well, so its result also counts.
    if (EGifCloseFile(gif, &closeError) != GIF_OK)
        ok = false;
    return ok ? "" : "cannot write " + path;
}
