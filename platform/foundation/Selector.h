#pragma once

#include <array>
#include <cstring>
#include <string>
#include <typeindex>
#include <typeinfo>

// A selector as a value: the identity of a message, used to cancel a delayed
// perform "by target and selector" and to compare stored actions. It is made
// either from a member-function pointer (two selectors are equal when they name
// the same member) or from a name (equal when the names are equal).
class Selector {
public:
    Selector() = default;
    explicit Selector(std::string name)
        : name_(std::move(name))
    {
    }

    template<class M>
    static Selector of(M member)
    {
        static_assert(sizeof(M) <= sizeof(Bits), "member pointer larger than expected");
        Selector selector;
        selector.type_ = std::type_index(typeid(M));
        std::memcpy(selector.bits_.data(), &member, sizeof(M));
        return selector;
    }

    const std::string& name() const { return name_; }
    bool isEmpty() const { return name_.empty() && type_ == std::type_index(typeid(void)); }

    bool operator==(const Selector& other) const
    {
        return type_ == other.type_ && bits_ == other.bits_ && name_ == other.name_;
    }

private:
    using Bits = std::array<unsigned char, 16>;
    std::string name_;
    std::type_index type_ { typeid(void) };
    Bits bits_ {};
};
