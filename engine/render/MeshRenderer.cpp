#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"

namespace ms {

namespace {
// Enabled renderers in the order they were enabled. Disabling leaves a hole, closed the next
// time the list is read, so that unloading a big scene stays linear and the order is kept.
struct LiveList {
    std::vector<MeshRenderer*> items;
    size_t holes = 0;
};
LiveList& live() {
    static LiveList v;
    return v;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::all() {
    LiveList& l = live();
    if (l.holes) {
        size_t n = 0;
        for (MeshRenderer* r : l.items)
            if (r) {
                r->liveIndex_ = n;
                l.items[n++] = r;
            }
        l.items.resize(n);
        l.holes = 0;
    }
    return l.items;
}

void MeshRenderer::onEnable() {
    LiveList& l = live();
    liveIndex_ = l.items.size();
    l.items.push_back(this);
}

void MeshRenderer::onDisable() {
    LiveList& l = live();
    if (liveIndex_ < l.items.size() && l.items[liveIndex_] == this) {
        l.items[liveIndex_] = nullptr;
        ++l.holes;
    }
}

void MeshRenderer::setMaterial(const std::shared_ptr<Material>& m, int slot) {
    if (slot < 0) return;
    if (static_cast<size_t>(slot) >= materials.size()) materials.resize(static_cast<size_t>(slot) + 1);
    materials[static_cast<size_t>(slot)] = m;
}

bool MeshRenderer::setNodeRotation(const std::string& node, const Quat& rotation) {
    return model && setNodeRotation(model->findNode(node), rotation);
}

bool MeshRenderer::setNodeRotation(int node, const Quat& rotation) {
    if (!model || node < 0 || node >= static_cast<int>(model->nodes.size())) return false;
    if (pose_.size() != model->nodes.size()) pose_.assign(model->nodes.size(), Quat(1, 0, 0, 0));
    pose_[static_cast<size_t>(node)] = rotation;
    return true;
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
