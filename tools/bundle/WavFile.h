#pragma once

#include <string>
#include <vector>

// Writes 16-bit mono PCM samples as a WAV file.
std::string writeWav(std::string const& path, std::vector<short> const& samples, int sampleRate);
// A short tone sequence (frequencies in Hz, each `noteSeconds` long) with
// soft edges, for the quiz's answer sounds.
std::vector<short> toneSequence(std::vector<double> const& frequencies, double noteSeconds, int sampleRate);
