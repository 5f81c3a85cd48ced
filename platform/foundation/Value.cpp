/*
 * Dictionary keeps its entries in insertion order and an index from key to position, and each
 * change to the entries must keep the two in step. Value holds one of several kinds; its accessors
 * convert between booleans, numbers and text and give false, zero or empty text for the rest.
 * Constant lookups that miss give a shared null, so a chain through nested containers needs no
 * check at each step. Printing walks the same nesting recursively.
 */
#include "platform/foundation/Value.h"

#include "platform/foundation/NSString.h"

#include <cmath>
#include <ostream>
#include <limits>

// A repeated key keeps its first position and takes the last value.
Dictionary::Dictionary(std::initializer_list<Item> items)
{
    for (auto& item : items)
        set(item.first, item.second);
}

const Value* Dictionary::find(std::string_view key) const
{
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &items_[it->second].second;
}

Value* Dictionary::find(std::string_view key)
{
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &items_[it->second].second;
}

const Value& Dictionary::operator[](std::string_view key) const
{
    auto* value = find(key);
    return value ? *value : Value::null();
}

void Dictionary::set(std::string key, Value value)
{
    if (auto* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    // The size before the append is the new entry's position. The index copies the key first,
    // because the next line moves it away.
    index_.emplace(key, items_.size());
    items_.emplace_back(std::move(key), std::move(value));
}

// A missing key is added with a null value, and being newest it is the last entry. Adding or
// removing entries later can invalidate the reference.
Value& Dictionary::at(const std::string& key)
{
    if (auto* existing = find(key))
        return *existing;
    set(key, Value());
    return items_.back().second;
}

bool Dictionary::remove(std::string_view key)
{
    auto it = index_.find(std::string(key));
    if (it == index_.end())
        return false;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Erasing shifts the later entries: removing a from a, b, c leaves b at 0 and c at 1, so the
    // old positions are wrong. Removal therefore takes time in proportion to the size.
    reindex();
    return true;
}

void Dictionary::clear()
{
    items_.clear();
    index_.clear();
}

std::vector<std::string> Dictionary::allKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(items_.size());
    for (auto& item : items_)
        keys.push_back(item.first);
    return keys;
}

// Order does not matter. Keys are unique, so with equal sizes looking up one side's keys in the
// other is enough.
bool Dictionary::operator==(const Dictionary& other) const
{
    if (size() != other.size())
        return false;
    for (auto& [key, value] : items_) {
        auto* theirs = other.find(key);
        if (!theirs || !(*theirs == value))
            return false;
    }
    return true;
}

void Dictionary::reindex()
{
    index_.clear();
    for (size_t i = 0; i < items_.size(); ++i)
        index_.emplace(items_[i].first, i);
}

const Value& Value::null()
{
    static const Value nothing;
    return nothing;
}

bool Value::boolValue() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(storage_);
    case Type::Integer:
        return std::get<int64_t>(storage_) != 0;
    case Type::Real:
        // A fraction such as 0.5 is true here although integerValue() gives 0 for it; NaN is true
        // as well.
        return std::get<double>(storage_) != 0;
    case Type::String:
        return ::boolValue(std::get<std::string>(storage_));
    default:
        return false;
    }
}

int64_t Value::integerValue() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(storage_) ? 1 : 0;
    case Type::Integer:
        return std::get<int64_t>(storage_);
    case Type::Real: {
        double real = std::get<double>(storage_);
        if (std::isnan(real))
            return 0;
        // Converting a double outside the int64_t range is undefined, so values are clamped from
        // 9.2e18, a little inside the limit of about 9.223e18.
        if (real >= 9.2e18)
            return std::numeric_limits<int64_t>::max();
        if (real <= -9.2e18)
            return std::numeric_limits<int64_t>::min();
        // Truncates toward zero: -2.7 gives -2.
        return static_cast<int64_t>(real);
    }
    case Type::String:
        return ::integerValue(std::get<std::string>(storage_));
    default:
        return 0;
    }
}

// Text goes to its own int conversion; other kinds pass through integerValue() and are clamped, so
// 3000000000 gives 2147483647.
int Value::intValue() const
{
    if (type() == Type::String)
        return ::intValue(std::get<std::string>(storage_));
    int64_t wide = integerValue();
    if (wide > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (wide < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(wide);
}

double Value::doubleValue() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(storage_) ? 1 : 0;
    case Type::Integer:
        return static_cast<double>(std::get<int64_t>(storage_));
    case Type::Real:
        return std::get<double>(storage_);
    case Type::String:
        return ::doubleValue(std::get<std::string>(storage_));
    default:
        return 0;
    }
}

std::string Value::stringValue() const
{
    switch (type()) {
    case Type::String:
        return std::get<std::string>(storage_);
    case Type::Bool:
        return std::get<bool>(storage_) ? "1" : "0";
    case Type::Integer:
        return std::to_string(std::get<int64_t>(storage_));
    case Type::Real:
        // Fifteen digits hide binary rounding: 0.1 prints as "0.1", and 2.0 as "2".
        return stringWithFormat("%.15g", std::get<double>(storage_));
    default:
        return {};
    }
}

const Value& Value::operator[](std::string_view key) const
{
    auto* dictionary = asDictionary();
    return dictionary ? (*dictionary)[key] : null();
}

// A value that is not an array and an index past the end both give null.
const Value& Value::operator[](size_t index) const
{
    auto* array = asArray();
    return array && index < array->size() ? (*array)[index] : null();
}

size_t Value::count() const
{
    if (auto* array = asArray())
        return array->size();
    if (auto* dictionary = asDictionary())
        return dictionary->size();
    return 0;
}

bool Value::operator==(const Value& other) const
{
    if (isNumber() && other.isNumber()) {
        // One real is enough to compare both as doubles, so integer 1 equals real 1.0. Two
        // integers compare exactly, without rounding above 2^53.
        if (type() == Type::Real || other.type() == Type::Real)
            return doubleValue() == other.doubleValue();
        return integerValue() == other.integerValue();
    }
    // Different kinds are unequal here: the text "1" does not equal the integer 1.
    return storage_ == other.storage_;
}

namespace {

// Quotes, backslashes and newlines are escaped; other characters, tabs included, go out unchanged.
void quote(std::string& out, const std::string& text)
{
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    out += '"';
}

// Appends to one shared string through the recursion. An array prints as (1, 2), a dictionary as {
// "a" = 1; }, and an empty one as { }.
void describe(const Value& value, std::string& out)
{
    switch (value.type()) {
    case Value::Type::Null:
        out += "<null>";
        break;
    case Value::Type::Bool:
        // Differs from stringValue(), which gives "1" or "0" for a boolean.
        out += value.boolValue() ? "YES" : "NO";
        break;
    case Value::Type::Integer:
    case Value::Type::Real:
        out += value.stringValue();
        break;
    case Value::Type::String:
        quote(out, *value.asString());
        break;
    case Value::Type::Data:
        out += '<';
        for (uint8_t byte : *value.asData())
            out += stringWithFormat("%02x", byte);
        out += '>';
        break;
    case Value::Type::Date:
        out += stringWithFormat("<date %.6f>", value.asDate()->timeIntervalSinceReferenceDate);
        break;
    case Value::Type::Array: {
        out += '(';
        bool first = true;
        for (auto& item : *value.asArray()) {
            out += first ? "" : ", ";
            first = false;
            describe(item, out);
        }
        out += ')';
        break;
    }
    case Value::Type::Dictionary:
        out += "{ ";
        for (auto& [key, item] : *value.asDictionary()) {
            quote(out, key);
            out += " = ";
            describe(item, out);
            out += "; ";
        }
        out += '}';
        break;
    }
}

} // namespace

std::string Value::description() const
{
    std::string out;
    describe(*this, out);
    return out;
}

std::ostream& operator<<(std::ostream& stream, const Value& value)
{
    return stream << value.description();
}
