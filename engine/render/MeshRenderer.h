#pragma once
// Draws a primitive shape of unit size (box 1 m, sphere 1 m across, capsule 2 m tall and 1 m
// across, cylinder 2 m tall, plane 10 x 10 m) with the object's transform, in its materials.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace ms {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane };

class MeshRenderer final : public Behaviour {
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    std::vector<std::shared_ptr<Material>> materials;   // slots; the first colours the shape
    bool castShadows = true;

    // The first slot's material, or null.
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
    void setMaterial(const std::shared_ptr<Material>& m, int slot = 0);
    Color color() const;   // the first material's colour, or white

    static const std::vector<MeshRenderer*>& all();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace ms
