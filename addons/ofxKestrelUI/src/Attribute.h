#pragma once
// A named property's value: an owning holder of one value of any type, read
// back only as the type it was stored with.
#include <any>
#include <string>
#include <type_traits>
#include <utility>

namespace kui {
namespace data {

class Attribute {
public:
    Attribute() = default;

    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Attribute>>>
    Attribute(T&& value) {
        set(std::forward<T>(value));
    }
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Attribute>>>
    Attribute& operator=(T&& value) {
        set(std::forward<T>(value));
        return *this;
    }

    // Text literals are kept as std::string, the type they are read back as.
    void set(const char* text) { value = std::string(text ? text : ""); }
    template <class T>
    void set(T&& v) {
        if constexpr (std::is_convertible_v<T, const char*> && !std::is_same_v<std::decay_t<T>, std::nullptr_t>)
            value = std::string(static_cast<const char*>(v));
        else
            value = std::decay_t<T>(std::forward<T>(v));
    }

    bool hasValue() const { return value.has_value(); }
    // The stored value, or null when it is missing or of another type.
    template <class T>
    T* get() {
        return std::any_cast<T>(&value);
    }
    template <class T>
    const T* get() const {
        return std::any_cast<T>(&value);
    }
    void reset() { value.reset(); }

private:
    std::any value;
};

}  // namespace data
}  // namespace kui
