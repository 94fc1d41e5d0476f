#pragma once
// Every engine object (game objects and their components) has a slot in an object table. Handles
// hold a slot index and the stamp the slot had when they were taken, so a handle to something
// that has been removed reads as null instead of dangling.
//
// Each engine owns the table of its objects. Objects that belong to no engine share the table of
// detached objects: the dormant trees of templates (every engine copies them, and they may
// outlive an engine) and whatever is made while no engine runs. A handle resolves in the running
// engine's table, or in the detached one when its index says so.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/TypeId.h"

namespace ms {

class TypeInfo;

struct ObjectId {
    uint32_t index = 0;       // 0 is never a live slot; kDetachedBit marks the detached table
    uint32_t generation = 0;  // the slot's stamp
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return index != 0; }
};

class Object;

class ObjectTable {
public:
    static constexpr uint32_t kDetachedBit = 0x8000'0000u;

    explicit ObjectTable(bool detached = false);
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    ObjectId acquire(Object* object);
    // Frees the slot of `id` if it still holds `object`.
    void release(ObjectId id, const Object* object);
    Object* resolve(ObjectId id) const {
        const uint32_t slot = id.index & ~kDetachedBit;
        if (slot == 0 || slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.stamp == id.generation ? s.object : nullptr;
    }
    bool owns(ObjectId id) const { return id && (id.index & kDetachedBit) == tag_; }
    size_t liveCount() const { return slots_.size() - 1 - freeCount_; }

    // The table of the running engine (null when none runs), and the table of detached objects.
    static ObjectTable* running() { return running_; }
    static ObjectTable& detached();
    // Where new objects go: the running engine's table, else the detached one.
    static ObjectTable& current() { return running_ ? *running_ : detached(); }
    // An engine makes its table the running one while it is current; returns the one it replaces.
    static ObjectTable* makeRunning(ObjectTable* table);

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t stamp = 0;
        uint32_t nextFree = 0;  // a free slot's link to the one freed before it (0 ends the list)
    };
    // Free slots are linked through the slots themselves, newest first, so that releasing one
    // never allocates: a scene's unload frees tens of thousands in a row.
    std::vector<Slot> slots_;  // [0] is reserved, so that a zeroed id is never live
    uint32_t freeHead_ = 0;
    size_t freeCount_ = 0;
    uint32_t tag_;
    static ObjectTable* running_;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }

    // Objects come from the object heap (ObjectHeap.h), which keeps those made together close.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes);
    static void* operator new(std::size_t bytes, std::align_val_t a) { return ::operator new(bytes, a); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) { ::operator delete(p, a); }

    // The reflected type of this object (never null for registered types).
    virtual const TypeInfo* typeInfo() const;
    // The registered types this object is, when it knows them (an attached component), else null.
    virtual const TypeChain* typeChain() const { return nullptr; }

    // Resolves an id to a live object, or null.
    static Object* resolve(ObjectId id) {
        if (id.index & ObjectTable::kDetachedBit) return ObjectTable::detached().resolve(id);
        ObjectTable* t = ObjectTable::running();
        return t ? t->resolve(id) : nullptr;
    }
    // Moves this object into `table` (a new id) unless it is there already; handles taken
    // before read as null.
    void moveTo(ObjectTable& table);

private:
    ObjectId id_;
};

// A weak handle: reads as null once its object is removed (including by a scene unload).
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(const Ref<U>& o) : Ref(o.get()) {}

    static Ref fromId(ObjectId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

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
    // By the registered type ids when both types know them (one bit), else by dynamic_cast.
    static T* dynamicFrom(Object* o) {
        if constexpr (std::is_same_v<std::remove_const_t<T>, Object>) {
            return o;
        } else {
            if constexpr (std::is_base_of_v<Object, std::remove_cv_t<T>>) {
                const TypeKey key = typeKeyOf<std::remove_cv_t<T>>;
                if (const TypeChain* c = o && key.id ? o->typeChain() : nullptr; c && c->answers(key)) {
                    T* fast = c->is(key) ? static_cast<T*>(o) : nullptr;
                    assert(fast == dynamic_cast<T*>(o) && "a registered base does not match the C++ base");
                    return fast;
                }
            }
            return dynamic_cast<T*>(o);
        }
    }
    ObjectId id_;
};

}  // namespace ms
