#pragma once
// Every engine object (game objects and their components) lives in one slot table. Handles hold
// a slot index and the generation the slot had when they were taken, so a handle to something
// that has been removed reads as null instead of dangling.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace ms {

class TypeInfo;

struct ObjectId {
    uint32_t index = 0;       // 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return index != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // The reflected type of this object (never null for registered types).
    virtual const TypeInfo* typeInfo() const;

    // Resolves an id to a live object, or null.
    static Object* resolve(ObjectId id);

private:
    ObjectId id_;
};

// A weak handle: reads as null once its object is removed (including by a scene unload).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    static Ref fromId(ObjectId id) { Ref r; r.id_ = id; return r; }

    T* get() const {
        if (!id_) return nullptr;
        return dynamicFrom(Object::resolve(id_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    static T* dynamicFrom(Object* o) {
        if constexpr (std::is_same_v<std::remove_const_t<T>, Object>) return o;
        else return dynamic_cast<T*>(o);
    }
    ObjectId id_;
};

}  // namespace ms
