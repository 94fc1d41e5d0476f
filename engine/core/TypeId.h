#pragma once
// Type identity for finding components by type without dynamic_cast. The reflection registry
// (engine/reflect) gives every registered component type a small id; a component learns, when it
// is attached, the set of registered types its own type is (itself and its C++ bases), so a
// lookup for T tests one bit.
#include <cstdint>
#include <vector>

namespace ms {

class Object;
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

}  // namespace ms
