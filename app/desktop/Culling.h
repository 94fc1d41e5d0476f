#pragma once
// What the renderer leaves out and in which order it draws the rest: bounding spheres of render
// items, the view volume of a camera (or of the sun's shadow map) as six planes, and the draw order
// of opaque items (near to far, so that hidden pixels fail the depth test before they are shaded).
#include <vector>

#include "engine/render/RenderSystem.h"

namespace ms::app {

struct Sphere {
    Vec3 center{0};
    float radius = 0;
};

// A sphere in the world that holds everything the item draws, posed model parts included.
Sphere worldBounds(const RenderItem& it);

class Frustum {
public:
    // The view volume of a clip matrix (projection * view, OpenGL depth -1..1).
    explicit Frustum(const Mat4& viewProj);
    // False only when the sphere lies wholly outside one of the planes.
    bool mayShow(const Sphere& s) const;

private:
    Vec4 planes_[6];  // xyz the inward normal (unit), w the offset
};

// Indices into `items` of the opaque ones the frustum may show, in drawing order: flat planes (the
// ground) last, the rest nearest first by view depth. Transparent and invisible items are left out.
std::vector<size_t> opaqueDrawOrder(const std::vector<RenderItem>& items, const Mat4& view, const Frustum& frustum);

}  // namespace ms::app
