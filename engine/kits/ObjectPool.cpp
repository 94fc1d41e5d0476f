/*
 * Hands out copies of a prefab and takes them back for reuse. all_ records the copies the pool
 * made and waiting_ the released ones that get() may hand out again, so a copy in use is in all_
 * but not in waiting_. Both lists hold references that turn null when a copy is destroyed
 * elsewhere, and prune() drops those before copies are counted against maxSize.
 */
#include "engine/kits/ObjectPool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(ObjectPool, Behaviour) {
    t.field("prefab", &ObjectPool::prefab);
    t.field("initialSize", &ObjectPool::initialSize);
    t.field("maxSize", &ObjectPool::maxSize);
    t.op("Prewarm", &ObjectPool::Prewarm);
}

void ObjectPool::prune() {
    auto gone = [](const Ref<GameObject>& r) { return !r; };
    std::erase_if(all_, gone);
    std::erase_if(waiting_, gone);
}

void ObjectPool::start() { Prewarm(); }

// Tops the pool up to initialSize, so calling it again adds only what is lacking. maxSize wins:
// initialSize 10 with maxSize 4 makes 4 copies.
void ObjectPool::Prewarm() {
    if (!prefab) return;
    prune();
    while (countAll() < initialSize && (maxSize <= 0 || countAll() < maxSize)) {
        GameObject* go = engine().instantiate(*prefab, Vec3(0), Quat(1, 0, 0, 0));
        go->setActive(false);
        all_.push_back(go);
        waiting_.push_back(go);
    }
}

GameObject* ObjectPool::get(const Vec3& position, const Quat& rotation) {
    prune();
    // Takes the most recently released copy first. The pose is set before activation, so code that
    // runs on enable already sees the new position.
    while (!waiting_.empty()) {
        GameObject* go = waiting_.back().get();
        waiting_.pop_back();
        if (!go) continue;
        go->transform()->setPositionAndRotation(position, rotation);
        go->setActive(true);
        return go;
    }
    // Copies in use count towards maxSize, so callers must expect null once the limit is reached.
    if (!prefab || (maxSize > 0 && countAll() >= maxSize)) return nullptr;
    GameObject* go = engine().instantiate(*prefab, position, rotation);
    all_.push_back(go);
    return go;
}

bool ObjectPool::owns(const GameObject* object) const {
    return object && std::any_of(all_.begin(), all_.end(), [&](const Ref<GameObject>& r) { return r.get() == object; });
}

// An object the pool did not make is destroyed, not ignored, so pass only objects that may go.
bool ObjectPool::release(GameObject* object) {
    if (!object) return false;
    if (!owns(object)) {
        engine().destroy(object);
        return false;
    }
    // Releasing the same copy twice must not queue it twice, or get() would hand one object to two
    // users.
    bool waiting =
        std::any_of(waiting_.begin(), waiting_.end(), [&](const Ref<GameObject>& r) { return r.get() == object; });
    if (!waiting) {
        object->setActive(false);
        waiting_.push_back(object);
    }
    return true;
}

int ObjectPool::countAll() const {
    return static_cast<int>(std::count_if(all_.begin(), all_.end(), [](const Ref<GameObject>& r) { return bool(r); }));
}

int ObjectPool::countActive() const {
    int n = 0;
    for (auto& r : all_)
        if (r && r->activeSelf()) ++n;
    return n;
}

}  // namespace ms
