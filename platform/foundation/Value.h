#pragma once

#include "platform/foundation/Date.h"

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

class Value;

using Data = std::vector<uint8_t>;
using Array = std::vector<Value>;

// A string-keyed dictionary that keeps its keys in insertion order (setting an
// existing key keeps its place), so writing it out is deterministic.
class Dictionary {
public:
    using Item = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Item> items);

    // Defined below Value: a container of an incomplete type may not be
    // asked its size yet (clang holds to that).
    size_t size() const;
    bool empty() const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The value for `key`, or nullptr.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // The value for `key`, or a null value.
    const Value& operator[](std::string_view key) const;
    void set(std::string key, Value value);
    // Inserts a null value when absent, like std::map.
    Value& at(const std::string& key);
    bool remove(std::string_view key);
    void clear();
    std::vector<std::string> allKeys() const;

    std::vector<Item>::const_iterator begin() const;
    std::vector<Item>::const_iterator end() const;
    std::vector<Item>::iterator begin();
    std::vector<Item>::iterator end();

    // Equal when they hold the same keys with equal values, in any order.
    bool operator==(const Dictionary& other) const;

private:
    void reindex();

    std::vector<Item> items_;
    std::unordered_map<std::string, size_t> index_;
};

// Property-list data: null, bool, integer, real, string, data, date, array or
// dictionary. Values are copied deeply; nested containers are edited in place
// through asArray() / asDictionary().
//
// Reads are forgiving like the phone's boxed numbers and strings: intValue()
// of "12abc" is 12, boolValue() of "YES" is true, a missing key reads null.
class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) { }
    Value(bool value) : storage_(value) { }
    Value(int value) : storage_(int64_t(value)) { }
    Value(long value) : storage_(int64_t(value)) { }
    Value(long long value) : storage_(int64_t(value)) { }
    Value(unsigned value) : storage_(int64_t(value)) { }
    Value(unsigned long value) : storage_(int64_t(value)) { }
    Value(unsigned long long value) : storage_(int64_t(value)) { }
    Value(double value) : storage_(value) { }
    Value(float value) : storage_(double(value)) { }
    Value(const char* value) : storage_(std::string(value)) { }
    Value(std::string value) : storage_(std::move(value)) { }
    Value(std::string_view value) : storage_(std::string(value)) { }
    Value(::Data value) : storage_(std::move(value)) { }
    Value(::Date value) : storage_(value) { }
    Value(::Array value) : storage_(std::move(value)) { }
    Value(::Dictionary value) : storage_(std::move(value)) { }
    // Any other pointer would silently become a bool.
    template<class T>
    Value(T*) = delete;

    static const Value& null();

    Type type() const { return static_cast<Type>(storage_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Bool || type() == Type::Integer || type() == Type::Real; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Coercing reads (numbers, bools and strings convert; anything else reads 0/false/"").
    bool boolValue() const;
    int intValue() const;
    int64_t integerValue() const;
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    // A string as is; a number in its plain decimal form; anything else "".
    std::string stringValue() const;

    // Exact reads: nullptr unless the value has that type.
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const ::Data* asData() const { return std::get_if<::Data>(&storage_); }
    const ::Date* asDate() const { return std::get_if<::Date>(&storage_); }
    const ::Array* asArray() const { return std::get_if<::Array>(&storage_); }
    ::Array* asArray() { return std::get_if<::Array>(&storage_); }
    const ::Dictionary* asDictionary() const { return std::get_if<::Dictionary>(&storage_); }
    ::Dictionary* asDictionary() { return std::get_if<::Dictionary>(&storage_); }

    // Lookups that read null when the key or index is absent or the value is
    // not a container.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](size_t index) const;
    const Value& operator[](int index) const { return (*this)[static_cast<size_t>(index < 0 ? SIZE_MAX : index)]; }
    size_t count() const;

    // Numbers compare by value across bool/integer/real, like boxed numbers.
    bool operator==(const Value& other) const;

    // The value in the old text form of property lists, for logs and test failures.
    std::string description() const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, ::Data, ::Date, ::Array, ::Dictionary> storage_;
};

inline size_t Dictionary::size() const { return items_.size(); }
inline bool Dictionary::empty() const { return items_.empty(); }
inline std::vector<Dictionary::Item>::const_iterator Dictionary::begin() const { return items_.begin(); }
inline std::vector<Dictionary::Item>::const_iterator Dictionary::end() const { return items_.end(); }
inline std::vector<Dictionary::Item>::iterator Dictionary::begin() { return items_.begin(); }
inline std::vector<Dictionary::Item>::iterator Dictionary::end() { return items_.end(); }

std::ostream& operator<<(std::ostream& stream, const Value& value);
