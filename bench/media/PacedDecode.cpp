// FFmpeg alone decoding a movie as it plays, for the window benchmark to set
// the program against: every picture decoded when its time comes and
// converted to BGRA at the size the program shows it (scaled there when that
// is not the video's own), the sound track decoded along and converted to the
// sound output's format, the thread sleeping in between. Prints the share of
// a core this process spent from FROM to FROM + SECONDS of the movie.
//   paced_decode PATH WIDTH HEIGHT FROM SECONDS
#include "support/media/BareDecode.h"

#include "platform/foundation/CPUTime.h"
#include "platform/media/AudioOutput.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s PATH WIDTH HEIGHT FROM SECONDS\n", argv[0]);
        return 2;
    }
    int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    double from = std::atof(argv[4]), seconds = std::atof(argv[5]);
    auto start = std::chrono::steady_clock::now();
    double cpuAtFrom = -1;
    forEachBareFrame(argv[1], width, height, [&](double time, const uint8_t*, int, int) {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(time));
        if (cpuAtFrom < 0 && time >= from)
            cpuAtFrom = cpuSeconds();
        if (time >= from + seconds) {
            // Measured: the rest of the movie would only keep the caller waiting.
            std::printf("%.1f\n", (cpuSeconds() - cpuAtFrom) / seconds * 100);
            std::exit(0);
        }
    }, AudioOutput::kSampleRate);
    std::fprintf(stderr, "%s: %s has no video to decode, or lasts less than %g s\n", argv[0], argv[1], from + seconds);
    return 1;
}
