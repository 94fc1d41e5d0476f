#pragma once
// Triangle meshes of the engine's primitive shapes, at the sizes MeshRenderer documents: box 1 m,
// sphere 1 m across, capsule 2 m tall and 1 m across, cylinder 2 m tall and 1 m across, plane
// 10 x 10 m facing up. Normals point outwards, and every triangle is wound as models are, with
// (b - a) x (c - a) pointing outwards, so that back faces can be culled.
#include <cstdint>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace ms::app {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
};

MeshData makePrimitive(PrimitiveShape shape);

}  // namespace ms::app
