#pragma once

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

struct NSError;

// Whole-file reads and writes. An atomic write goes to a temporary file in the
// same folder, is flushed to disk and renamed over the target, so a reader (or
// a crash) sees either the old file or the new one, never half of one.
std::optional<Data> dataWithContentsOfFile(const std::string& path, NSError* error = nullptr);
std::optional<std::string> stringWithContentsOfFile(const std::string& path, NSError* error = nullptr);
bool writeToFile(std::string_view bytes, const std::string& path, bool atomically, NSError* error = nullptr);
bool writeToFile(const Data& bytes, const std::string& path, bool atomically, NSError* error = nullptr);
