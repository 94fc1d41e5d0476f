/*
 * Stores one value out of a fixed set of types in a variant; lists and records hold further
 * Values, so data can nest. The constructors choose the stored type, and is and as test for
 * exactly that type without converting.
 */
#pragma once
// A reflected value: what scene files, scripts, buttons and messages pass around.
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ms {

// Declared first because the two aliases below name it, and the variant inside the class then
// holds those aliases in turn.
class Value;
using ValueList = std::vector<Value>;
using Record = std::vector<std::pair<std::string, Value>>;

class Value {
public:
    using Storage = std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Vec4, Color, ObjectId,
                                 std::shared_ptr<Asset>, ValueList, Record>;
    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(i) {}
    Value(float f) : v_(f) {}
    // Doubles are narrowed, so a literal such as 0.5 is stored as a float and found with
    // as<float>.
    Value(double d) : v_(static_cast<float>(d)) {}
    // Without this overload a string literal would turn into a bool, since pointer to bool is a
    // built-in conversion and is preferred to making a std::string. s must not be null.
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Vec2 v) : v_(v) {}
    Value(Vec3 v) : v_(v) {}
    Value(Vec4 v) : v_(v) {}
    Value(Color c) : v_(c) {}
    Value(ObjectId id) : v_(id) {}
    Value(std::shared_ptr<Asset> a) : v_(std::move(a)) {}
    Value(ValueList l) : v_(std::move(l)) {}
    Value(Record r) : v_(std::move(r)) {}

    const Storage& storage() const { return v_; }
    template <class T> bool is() const { return std::holds_alternative<T>(v_); }
    // Null when another type is stored: an int 3 gives null for as<float>. The pointer leads into
    // this Value and lasts only while its content is unchanged.
    template <class T> const T* as() const { return std::get_if<T>(&v_); }
    bool isNull() const { return is<std::monostate>(); }
    bool isNumber() const { return is<int>() || is<float>(); }
    float toFloat(float fallback = 0) const;
    int toInt(int fallback = 0) const;
    bool toBool(bool fallback = false) const;
    std::string toString() const;
    const Value* field(const std::string& name) const;  // a record's field, or null

private:
    Storage v_;
};

}  // namespace ms
