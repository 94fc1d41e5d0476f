#include "engine/core/Object.h"

#include <cassert>

namespace ms {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Slot 0 is reserved so that a zeroed id is never live.
std::vector<Slot>& slots() {
    static std::vector<Slot> s(1);
    return s;
}
std::vector<uint32_t>& freeSlots() {
    static std::vector<uint32_t> f;
    return f;
}

}  // namespace

Object::Object() {
    auto& s = slots();
    uint32_t index;
    if (!freeSlots().empty()) {
        index = freeSlots().back();
        freeSlots().pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    s[index].object = this;
    id_ = {index, s[index].generation};
}

Object::~Object() {
    auto& s = slots();
    assert(id_.index < s.size() && s[id_.index].object == this);
    s[id_.index].object = nullptr;
    ++s[id_.index].generation;
    freeSlots().push_back(id_.index);
}

Object* Object::resolve(ObjectId id) {
    auto& s = slots();
    if (id.index == 0 || id.index >= s.size()) return nullptr;
    const Slot& slot = s[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace ms
