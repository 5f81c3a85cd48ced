#pragma once

#include <string>

// Speaks `words` with espeak-ng's voice `voice` into a WAV file. The program
// is started directly with an argument vector, never through a shell, so
// titles are passed as they are.
std::string writeSpeech(std::string const& path, std::string const& words, std::string const& voice);
