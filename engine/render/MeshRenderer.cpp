/*
 * Keeps enabled renderers in a shared live list, stores their materials and node poses, and looks
 * up the ones beneath an object. Enabling and disabling edit the list, and its version tells
 * ModelRendererBeneath when its remembered renderers are stale.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace ms {

const std::vector<MeshRenderer*>& MeshRenderer::all() { return liveObjects<MeshRenderer>(); }
void MeshRenderer::onEnable() { listLive(this); }
void MeshRenderer::onDisable() { unlistLive(this); }

void MeshRenderer::setMaterial(const std::shared_ptr<Material>& m, int slot) {
    if (slot < 0) return;
    // Slots skipped over stay null: slot 2 on an empty list makes three slots, with 0 and 1 null.
    if (static_cast<size_t>(slot) >= materials.size()) materials.resize(static_cast<size_t>(slot) + 1);
    materials[static_cast<size_t>(slot)] = m;
}

bool MeshRenderer::setNodeRotation(const std::string& node, const Quat& rotation) {
    // An unknown name arrives as -1, which the overload below refuses.
    return model && setNodeRotation(model->findNode(node), rotation);
}

bool MeshRenderer::setNodeRotation(int node, const Quat& rotation) {
    if (!model || node < 0 || node >= static_cast<int>(model->nodes.size())) return false;
    // A pose of another size starts over with identity rotations, so nodes not yet posed keep the
    // model's own rotation.
    if (pose_.size() != model->nodes.size()) pose_.assign(model->nodes.size(), Quat(1, 0, 0, 0));
    pose_[static_cast<size_t>(node)] = rotation;
    return true;
}

MeshRenderer* ModelRendererBeneath::find(const Transform* root) {
    const uint64_t list = liveVersion<MeshRenderer>(), order = GameObject::orderVersion();
    // A change of root, list or hierarchy order each forces a new walk.
    if (root != root_ || list != listVersion_ || order != orderVersion_) {
        root_ = root;
        listVersion_ = list;
        orderVersion_ = order;
        beneath_.clear();
        for (MeshRenderer* r : MeshRenderer::all())
            if (r->transform()->isChildOf(root)) beneath_.push_back(r);
    }
    // The model is read each time: setting it is no event.
    for (MeshRenderer* r : beneath_)
        if (r->model) return r;
    return nullptr;
}

Color MeshRenderer::color() const {
    const Material* m = material();
    return m ? m->color : Color{};
}

MS_ENUM(PrimitiveShape, {"Box", PrimitiveShape::Box}, {"Sphere", PrimitiveShape::Sphere},
        {"Capsule", PrimitiveShape::Capsule}, {"Cylinder", PrimitiveShape::Cylinder}, {"Plane", PrimitiveShape::Plane});

MS_REFLECT(MeshRenderer, Behaviour) {
    t.field("shape", &MeshRenderer::shape);
    t.field("materials", &MeshRenderer::materials);
    t.field("castShadows", &MeshRenderer::castShadows);
    t.field("model", &MeshRenderer::model);
}

}  // namespace ms
