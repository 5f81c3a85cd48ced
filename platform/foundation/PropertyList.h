#pragma once

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

struct NSError;

// Property lists on disk: XML and binary (through libplist) and the old text
// form (.strings files). Reading tells the forms apart by their content.
//
// A file that is missing, truncated or corrupt reads as nothing, with the
// reason in `error`; reading never changes the file.
class PropertyList {
public:
    enum class Format { XML, Binary };

    static std::optional<Value> read(const std::string& path, NSError* error = nullptr);
    static std::optional<Value> parse(std::string_view bytes, NSError* error = nullptr);
    // dictionaryWithContentsOfFile: / arrayWithContentsOfFile: - nothing unless
    // the file holds that kind of container.
    static std::optional<Dictionary> dictionaryWithContentsOfFile(const std::string& path, NSError* error = nullptr);
    static std::optional<Array> arrayWithContentsOfFile(const std::string& path, NSError* error = nullptr);

    // The bytes of `value` in `format`; nothing when `value` holds a null
    // (which no property list can carry).
    static std::optional<std::string> serialize(const Value& value, Format format, NSError* error = nullptr);
    // writeToFile:atomically:. The file is left alone when `value` cannot be written.
    static bool write(const Value& value, const std::string& path, Format format = Format::XML, bool atomically = true, NSError* error = nullptr);
};
