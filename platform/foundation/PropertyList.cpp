/*
 * Converts between property-list bytes and Value trees. parse() tells the form from the opening
 * bytes: binary and XML go through libplist and toValue(), anything else to OldStylePropertyList.
 * The file readers add loading and a check of the top-level type. Writing runs the other way, with
 * toPlist() building libplist nodes, serialize() encoding them and write() storing the bytes.
 * Values are copied across in both directions, so no libplist memory outlives a call.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/OldStylePropertyList.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace {

constexpr int kCorruptFile = 3840;

// Freeing a node frees everything below it, so only the root of a tree may be held this way.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Copies a node and all its children into a Value; the nodes stay with their owner. Kinds without
// a counterpart become null.
Value toValue(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return Value(flag != 0);
    }
    case PLIST_UINT: {
        uint64_t number = 0;
        // The cast brings the sign back: 64 set bits read as -1.
        plist_get_uint_val(node, &number);
        // libplist keeps signed integers in the same 64 bits.
        return Value(static_cast<long long>(number));
    }
    // A UID becomes a plain integer, and toPlist() writes it back as an integer, not as a UID.
    case PLIST_UID: {
        uint64_t number = 0;
        plist_get_uid_val(node, &number);
        return Value(static_cast<long long>(number));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return Value(number);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        // Points into the node, so it is not freed, unlike the copy that plist_get_data_val
        // allocates below.
        const char* text = plist_get_string_ptr(node, &length);
        return Value(text ? std::string(text, length) : std::string());
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        Data out(bytes, bytes + length);
        std::free(bytes);
        return Value(std::move(out));
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // libplist splits a date into whole seconds truncated towards zero and
        // the magnitude of the fraction.
        double fraction = std::fabs(static_cast<double>(microseconds)) / 1e6;
        // The fraction must push away from zero: -1 with 250000 microseconds is -1.25, not -0.75.
        return Value(Date { seconds < 0 ? seconds - fraction : seconds + fraction });
    }
    case PLIST_ARRAY: {
        Array array;
        uint32_t count = plist_array_get_size(node);
        array.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            array.push_back(toValue(plist_array_get_item(node, i)));
        return Value(std::move(array));
    }
    case PLIST_DICT: {
        Dictionary dictionary;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            // The key is a fresh copy to free on each round, while the item still belongs to the
            // dictionary. A null item marks the end.
            plist_dict_next_item(node, iterator, &key, &item);
            if (!item) {
                std::free(key);
                break;
            }
            dictionary.set(key ? key : "", toValue(item));
            std::free(key);
        }
        std::free(iterator);
        return Value(std::move(dictionary));
    }
    default:
        return Value();
    }
}

// Builds a tree the caller must free. One value that cannot be written, however deep, makes the
// whole result null, with the reason in problem.
plist_t toPlist(const Value& value, std::string& problem)
{
    switch (value.type()) {
    case Value::Type::Null:
        problem = "a null value cannot be written to a property list";
        return nullptr;
    case Value::Type::Bool:
        return plist_new_bool(value.boolValue());
    case Value::Type::Integer:
        // Negative numbers keep their bits in the cast, and toValue() reverses it.
        return plist_new_uint(static_cast<uint64_t>(value.integerValue()));
    case Value::Type::Real:
        return plist_new_real(value.doubleValue());
    case Value::Type::String:
        return plist_new_string(value.asString()->c_str());
    case Value::Type::Data: {
        auto& bytes = *value.asData();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    case Value::Type::Date: {
        double time = value.asDate()->timeIntervalSinceReferenceDate;
        // Written as a negation so that NaN, which fails every comparison, is refused too. The
        // strict bound also leaves room for the extra second that rounding may add below.
        if (!(std::fabs(time) < std::numeric_limits<int32_t>::max())) {
            problem = "a date out of the property-list range";
            return nullptr;
        }
        // Rounding down keeps the microseconds positive: -1.25 becomes -2 seconds and 750000
        // microseconds, which add up again.
        double seconds = std::floor(time);
        auto microseconds = static_cast<int32_t>(std::lround((time - seconds) * 1e6));
        // The fraction can round up to a full second: 5.9999997 gives 1000000 microseconds, which
        // is turned into 6 seconds and 0.
        if (microseconds >= 1000000)
            seconds += 1, microseconds -= 1000000;
        return plist_new_date(static_cast<int32_t>(seconds), microseconds);
    }
    case Value::Type::Array: {
        plist_t array = plist_new_array();
        for (auto& item : *value.asArray()) {
            plist_t node = toPlist(item, problem);
            if (!node) {
                // Also frees the items added so far, since an appended node belongs to the array.
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, node);
        }
        return array;
    }
    case Value::Type::Dictionary: {
        plist_t dictionary = plist_new_dict();
        for (auto& [key, item] : *value.asDictionary()) {
            plist_t node = toPlist(item, problem);
            if (!node) {
                plist_free(dictionary);
                return nullptr;
            }
            plist_dict_set_item(dictionary, key.c_str(), node);
        }
        return dictionary;
    }
    }
    return nullptr;
}

// Most significant byte first: 01 2C reads as 300. The caller must make sure the range lies inside
// bytes and that size is at most 8.
uint64_t readBigEndian(std::string_view bytes, size_t offset, size_t size)
{
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

// libplist (2.2) aborts the whole program on a string or key that holds a NUL
// character, which only a damaged binary file has. Such files are refused
// before libplist sees them; anything else out of place is left to libplist.
bool binaryStringsAreSafe(std::string_view bytes)
{
    // A binary file ends in 32 bytes that say where things are: the width of a table entry at byte
    // 6, the number of objects at 8 and the start of the offset table at 24. Eight more bytes are
    // needed for the header.
    constexpr size_t trailerSize = 32;
    if (bytes.size() < 8 + trailerSize)
        return false;
    size_t trailer = bytes.size() - trailerSize;
    size_t offsetSize = static_cast<uint8_t>(bytes[trailer + 6]);
    uint64_t count = readBigEndian(bytes, trailer + 8, 8);
    uint64_t tableOffset = readBigEndian(bytes, trailer + 24, 8);
    // The order matters: the width is known to be nonzero before the division, and the table to
    // start before the trailer before the subtraction. Dividing avoids a product that could
    // overflow. With 20 bytes of table and 2-byte entries, a count above 10 is refused.
    if (offsetSize < 1 || offsetSize > 8 || tableOffset >= trailer || count > (trailer - tableOffset) / offsetSize)
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t offset = readBigEndian(bytes, static_cast<size_t>(tableOffset + i * offsetSize), offsetSize);
        if (offset >= trailer)
            return false;
        auto marker = static_cast<uint8_t>(bytes[offset]);
        // The high half of the marker is the kind: 5 for ASCII, 6 for UTF-16, 7 for UTF-8.
        // Dictionary keys are string objects in the same table, so this loop covers them too.
        unsigned kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6 && kind != 0x7)
            continue;
        uint64_t length = marker & 0x0F;
        size_t start = static_cast<size_t>(offset) + 1;
        if (length == 0x0F) {
            // The length follows as an integer object: 0x1n, then 2^n bytes.
            if (start >= trailer)
                return false;
            auto lengthMarker = static_cast<uint8_t>(bytes[start]);
            // For 5F 10 14 the low half of 10 is 0, so the length takes 2^0 = 1 byte and is 20.
            // The text then starts two bytes further on.
            size_t lengthSize = size_t(1) << (lengthMarker & 0x0F);
            if ((lengthMarker >> 4) != 0x1 || lengthSize > 8 || start + 1 + lengthSize > trailer)
                return false;
            length = readBigEndian(bytes, start + 1, lengthSize);
            start += 1 + lengthSize;
        }
        uint64_t unitSize = kind == 0x6 ? 2 : 1;
        // Dividing the room that is left, instead of multiplying the length, keeps a huge length
        // from wrapping around.
        if (length > (trailer - start) / unitSize)
            return false;
        for (uint64_t unit = 0; unit < length; ++unit) {
            size_t at = start + static_cast<size_t>(unit * unitSize);
            // In UTF-16 one zero byte is normal, as in 00 41 for A; only two in the same unit make
            // a NUL.
            if (bytes[at] == 0 && (unitSize == 1 || bytes[at + 1] == 0))
                return false;
        }
    }
    return true;
}

bool looksLikeXml(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    size_t start = bytes.find_first_not_of(" \t\r\n");
    // A '<' alone proves nothing, because old-style data such as <0fa1> starts with it too.
    return start != std::string_view::npos && bytes.substr(start, 1) == "<"
        && (bytes.substr(start, 5) == "<?xml" || bytes.substr(start, 6) == "<plist" || bytes.substr(start, 9) == "<!DOCTYPE");
}

} // namespace

std::optional<Value> PropertyList::parse(std::string_view bytes, NSError* error)
{
    if (bytes.empty()) {
        NSError::set(error, NSCocoaErrorDomain, kCorruptFile, "the property list is empty");
        return std::nullopt;
    }
    bool binary = bytes.substr(0, 8) == "bplist00";
    if (!binary && !looksLikeXml(bytes))
        return OldStylePropertyList::parse(bytes, error);
    // libplist takes 32-bit lengths, so a larger size would be cut short by the casts below.
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        NSError::set(error, NSCocoaErrorDomain, kCorruptFile, "the property list is too large");
        return std::nullopt;
    }
    if (binary && !binaryStringsAreSafe(bytes)) {
        NSError::set(error, NSCocoaErrorDomain, kCorruptFile, "the binary property list is damaged or truncated");
        return std::nullopt;
    }
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    else
        plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    // Takes the tree over at once, so it is freed on every path out. toValue() has copied the
    // content by then.
    PlistPtr owner(root);
    if (!root) {
        NSError::set(error, NSCocoaErrorDomain, kCorruptFile,
            binary ? "the binary property list is damaged or truncated" : "the XML property list is damaged or truncated");
        return std::nullopt;
    }
    return toValue(root);
}

std::optional<Value> PropertyList::read(const std::string& path, NSError* error)
{
    auto bytes = stringWithContentsOfFile(path, error);
    if (!bytes)
        return std::nullopt;
    auto value = parse(*bytes, error);
    // Only parse errors get the path put in front here; a failure to load the file returned
    // earlier.
    if (!value && error)
        error->localizedDescription = path + ": " + error->localizedDescription;
    return value;
}

std::optional<Dictionary> PropertyList::dictionaryWithContentsOfFile(const std::string& path, NSError* error)
{
    auto value = read(path, error);
    if (!value)
        return std::nullopt;
    // The pointer leads into the local value, so its content can be moved out instead of copied.
    if (auto* dictionary = value->asDictionary())
        return std::move(*dictionary);
    NSError::set(error, NSCocoaErrorDomain, kCorruptFile, path + ": the property list is not a dictionary");
    return std::nullopt;
}

std::optional<Array> PropertyList::arrayWithContentsOfFile(const std::string& path, NSError* error)
{
    auto value = read(path, error);
    if (!value)
        return std::nullopt;
    if (auto* array = value->asArray())
        return std::move(*array);
    NSError::set(error, NSCocoaErrorDomain, kCorruptFile, path + ": the property list is not an array");
    return std::nullopt;
}

std::optional<std::string> PropertyList::serialize(const Value& value, Format format, NSError* error)
{
    std::string problem;
    PlistPtr root(toPlist(value, problem));
    if (!root) {
        NSError::set(error, NSCocoaErrorDomain, 3851, problem);
        return std::nullopt;
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Binary)
        plist_to_bin(static_cast<plist_t>(root.get()), &bytes, &length);
    else
        plist_to_xml(static_cast<plist_t>(root.get()), &bytes, &length);
    if (!bytes) {
        NSError::set(error, NSCocoaErrorDomain, 3851, "the property list could not be encoded");
        return std::nullopt;
    }
    // The buffer belongs to libplist, so it is copied and then released by the function that
    // matches the format.
    std::string out(bytes, length);
    if (format == Format::Binary)
        plist_to_bin_free(bytes);
    else
        plist_to_xml_free(bytes);
    return out;
}

bool PropertyList::write(const Value& value, const std::string& path, Format format, bool atomically, NSError* error)
{
    // The bytes are complete before the file is touched, so a value that cannot be encoded leaves
    // an existing file as it was.
    auto bytes = serialize(value, format, error);
    if (!bytes)
        return false;
    return writeToFile(*bytes, path, atomically, error);
}
