#pragma once
// Draws a model (when `model` is set) or a primitive shape of unit size (box 1 m, sphere 1 m
// across, capsule 2 m tall and 1 m across, cylinder 2 m tall, plane 10 x 10 m) with the object's
// transform, in its materials. A model's nodes can be posed (an extra local rotation each), which
// is how animation shows on it.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"

namespace ms {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane };

class MeshRenderer final : public Behaviour, public LiveListed {
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    std::vector<std::shared_ptr<Material>> materials;  // slots; the first colours the shape
    bool castShadows = true;
    std::shared_ptr<Model> model;  // drawn instead of the shape when set

    // The first slot's material, or null.
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
    void setMaterial(const std::shared_ptr<Material>& m, int slot = 0);
    Color color() const;  // the first material's colour, or white

    // Poses a node of the model by name (an extra rotation on top of its own); false when there
    // is no model or no such node.
    bool setNodeRotation(const std::string& node, const Quat& rotation);
    bool setNodeRotation(int node, const Quat& rotation);
    void clearPose() { pose_.clear(); }
    // One rotation per model node, or empty when nothing is posed.
    const std::vector<Quat>& pose() const { return pose_; }

    static const std::vector<MeshRenderer*>& all();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::vector<Quat> pose_;
};

// What a poser poses: the first enabled renderer with a model on an object or beneath it, in the
// order the renderers were enabled. The renderers beneath are remembered until a renderer is
// enabled or disabled or objects are re-parented, so that a poser does not walk every renderer
// of the scene each frame.
class ModelRendererBeneath {
public:
    MeshRenderer* find(const Transform* root);

private:
    std::vector<MeshRenderer*> beneath_;
    const Transform* root_ = nullptr;
    uint64_t listVersion_ = 0, orderVersion_ = 0;
};

}  // namespace ms
