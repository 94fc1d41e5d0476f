#pragma once
// Type identity for finding components by type without dynamic_cast. The reflection registry
// (engine/reflect) gives every registered component type a small id; a component learns, when it
// is attached, the set of registered types its own type is (itself and its C++ bases), so a
// lookup for T tests one bit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ms {

class GameObject;
class Object;
class Transform;
class TypeInfo;

struct TypeKey {
    uint32_t id = 0;  // 0: not registered
};

// How many component types are registered (ids run from 1 to this).
inline uint32_t componentTypeCount = 0;

struct TypeChain {
    const TypeInfo* info = nullptr;
    // Whether an object is of this type (a dynamic_cast), for working out the sets below.
    bool (*holds)(const Object&) = nullptr;
    // Bit `id` is set when this type is the registered type `id`; ids from `known` on were
    // registered after the set was made, and are not in it.
    std::vector<uint64_t> isA;
    uint32_t known = 0;
    bool answers(TypeKey k) const { return k.id < known; }
    bool complete() const { return known == componentTypeCount + 1; }
    bool is(TypeKey k) const { return (isA[k.id >> 6] >> (k.id & 63)) & 1; }
};

// Filled by the registry when T is registered.
template <class T> inline TypeKey typeKeyOf{};

// The chain of an object's dynamic type, with its set up to date, or null when that type is not
// a registered component type.
const TypeChain* typeChainOf(const Object& o);

// Makes an object for a copy: its name and its parent (null for a root).
using MakeObject = std::function<GameObject*(const std::string& name, Transform* parent)>;

// What core asks of the type registry, which sits above it (engine/reflect): the registry
// installs itself here when it is made (before anything is registered), so core names nothing of
// it, not even at link time. Before that every answer is "not registered".
class TypeDirectory {
public:
    // The registered type of `o`'s dynamic type, or null.
    virtual const TypeInfo* typeOf(const Object& o) const = 0;
    // typeChainOf's answer.
    virtual const TypeChain* chainOf(const Object& o) const = 0;
    // Copies `src`'s flags, transform, components and children into `dst` (Engine::instantiate).
    virtual void copyInto(const GameObject& src, GameObject& dst, const MakeObject& make) const = 0;

protected:
    ~TypeDirectory() = default;
};
void installTypeDirectory(const TypeDirectory* directory);
// The installed directory, or null.
const TypeDirectory* typeDirectory();

}  // namespace ms
