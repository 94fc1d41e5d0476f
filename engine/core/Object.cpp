#include "engine/core/Object.h"

#include "engine/core/ObjectHeap.h"

namespace ms {
namespace {

// One stamp sequence for every table, so that a handle into another engine's table (or into an
// engine gone since) never matches a slot of this one.
uint32_t nextStamp() {
    static uint32_t stamp = 0;
    if (++stamp == 0) ++stamp;
    return stamp;
}

}  // namespace

ObjectTable* ObjectTable::running_ = nullptr;

ObjectTable::ObjectTable(bool detached) : slots_(1), tag_(detached ? kDetachedBit : 0) {}

ObjectTable::~ObjectTable() {
    if (running_ == this) running_ = nullptr;
}

ObjectTable& ObjectTable::detached() {
    // Never destroyed: templates held by statics may be released after it would have been.
    static ObjectTable* table = new ObjectTable(true);
    return *table;
}

ObjectTable* ObjectTable::makeRunning(ObjectTable* table) {
    ObjectTable* was = running_;
    running_ = table;
    return was;
}

ObjectId ObjectTable::acquire(Object* object) {
    uint32_t slot;
    if (freeHead_ != 0) {
        slot = freeHead_;
        freeHead_ = slots_[slot].nextFree;
        --freeCount_;
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[slot] = {object, nextStamp(), 0};
    return {slot | tag_, slots_[slot].stamp};
}

void ObjectTable::release(ObjectId id, const Object* object) {
    if (!owns(id)) return;
    const uint32_t slot = id.index & ~kDetachedBit;
    if (slot >= slots_.size() || slots_[slot].object != object || slots_[slot].stamp != id.generation) return;
    slots_[slot] = {nullptr, 0, freeHead_};
    freeHead_ = slot;
    ++freeCount_;
}

// An object is released by the table it was made in: the detached one, or the running engine's
// (an engine removes its objects while it runs; one left over after it leaves no slot to free).
static ObjectTable* tableOf(ObjectId id) {
    return (id.index & ObjectTable::kDetachedBit) ? &ObjectTable::detached() : ObjectTable::running();
}

void* Object::operator new(std::size_t bytes) { return ObjectHeap::allocate(bytes); }
void Object::operator delete(void* p, std::size_t bytes) { ObjectHeap::release(p, bytes); }

Object::Object() : id_(ObjectTable::current().acquire(this)) {}

Object::~Object() {
    if (ObjectTable* t = tableOf(id_)) t->release(id_, this);
}

void Object::moveTo(ObjectTable& table) {
    if (table.owns(id_)) return;
    if (ObjectTable* t = tableOf(id_)) t->release(id_, this);
    id_ = table.acquire(this);
}

namespace {
const TypeDirectory* gTypes = nullptr;
}  // namespace

void installTypeDirectory(const TypeDirectory* directory) { gTypes = directory; }
const TypeDirectory* typeDirectory() { return gTypes; }

const TypeInfo* Object::typeInfo() const { return gTypes ? gTypes->typeOf(*this) : nullptr; }
const TypeChain* typeChainOf(const Object& o) { return gTypes ? gTypes->chainOf(o) : nullptr; }

}  // namespace ms
