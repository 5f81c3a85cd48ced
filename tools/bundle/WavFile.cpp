/*
 * Synthesises tones as 16-bit samples and writes samples out as a mono PCM WAV file. The header is
 * written first, so its sizes are computed from the sample count beforehand.
 */
#include "WavFile.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace {

// WAV fields are little-endian; shifting gives that order on any host.
void put32(std::ofstream& file, std::uint32_t value)
{
    char bytes[] = { static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16), static_cast<char>(value >> 24) };
    file.write(bytes, 4);
}

void put16(std::ofstream& file, std::uint16_t value)
{
    char bytes[] = { static_cast<char>(value), static_cast<char>(value >> 8) };
    file.write(bytes, 2);
}

}

std::string writeWav(std::string const& path, std::vector<short> const& samples, int sampleRate)
{
    std::ofstream file(path, std::ios::binary);
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    file.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header, then the samples.
    put32(file, 36 + dataBytes);
    file.write("WAVEfmt ", 8);
    put32(file, 16);
    put16(file, 1);
    put16(file, 1);
    put32(file, static_cast<std::uint32_t>(sampleRate));
    put32(file, static_cast<std::uint32_t>(sampleRate * 2));
    put16(file, 2);
    put16(file, 16);
    file.write("data", 4);
    put32(file, dataBytes);
    for (short sample : samples)
        put16(file, static_cast<std::uint16_t>(sample));
    // An earlier failed open or write leaves the stream failed, so one check covers them.
    return file ? "" : "cannot write " + path;
}

std::vector<short> toneSequence(std::vector<double> const& frequencies, double noteSeconds, int sampleRate)
{
    std::vector<short> samples;
    int perNote = static_cast<int>(noteSeconds * sampleRate);
    for (double frequency : frequencies) {
        for (int i = 0; i < perNote; ++i) {
            double t = static_cast<double>(i) / sampleRate;
            // Ramps over 10 ms at both ends to avoid clicks: at 44100 Hz, sample 0 has factor 0
            // and full level comes 441 samples in.
            double envelope = std::min(1.0, std::min(i, perNote - i) / (0.01 * sampleRate));
            samples.push_back(static_cast<short>(std::lround(9000 * envelope * std::sin(2 * std::numbers::pi * frequency * t))));
        }
    }
    return samples;
}
