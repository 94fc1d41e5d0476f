// Engine::instantiate: a copy of an object tree (engine/reflect/TreeCopy.h), placed and woken.
#include "engine/core/Engine.h"
#include "engine/reflect/TreeCopy.h"

namespace ms {

GameObject* Engine::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    beginBatch();
    GameObject* copy = createObject(original.name(), parent);
    copyInto(original, *copy, [this](const std::string& name, Transform* under) { return createObject(name, under); });
    copy->transform()->setPosition(position);
    copy->transform()->setRotation(rotation);
    endBatch();
    return copy;
}

}  // namespace ms
