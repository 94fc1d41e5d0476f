#include "app/desktop/Culling.h"

#include <algorithm>
#include <cmath>

namespace ms::app {

namespace {

// Half diagonals of the unit primitive shapes.
float shapeRadius(PrimitiveShape s) {
    switch (s) {
        case PrimitiveShape::Box: return 0.8661f;
        case PrimitiveShape::Sphere: return 0.5f;
        case PrimitiveShape::Capsule: return 1.0f;
        case PrimitiveShape::Cylinder: return 1.1181f;
        case PrimitiveShape::Plane: return 7.0711f;
    }
    return 1.f;
}

}  // namespace

Sphere worldBounds(const RenderItem& it) {
    Vec3 center(0);
    float radius = shapeRadius(it.shape);
    if (it.model) {
        center = (it.model->boundsMin + it.model->boundsMax) * 0.5f;
        radius = glm::length(it.model->boundsMax - it.model->boundsMin) * 0.5f;
        // A posed part turns about its joint, which lies inside the model: it stays within the
        // model's full diagonal of the centre.
        if (it.pose && !it.pose->empty()) radius *= 2;
    }
    const float scale =
        std::max({glm::length(Vec3(it.world[0])), glm::length(Vec3(it.world[1])), glm::length(Vec3(it.world[2]))});
    return {Vec3(it.world * Vec4(center, 1)), radius * scale};
}

Frustum::Frustum(const Mat4& m) {
    // Rows of the clip matrix: each plane is the fourth row plus or minus one of the others.
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 w = row(3);
    for (int i = 0; i < 3; ++i) {
        planes_[2 * i] = w + row(i);
        planes_[2 * i + 1] = w - row(i);
    }
    for (Vec4& p : planes_) {
        const float len = glm::length(Vec3(p));
        p = len > 1e-12f ? p / len : Vec4(0, 0, 0, 1);
    }
}

bool Frustum::mayShow(const Sphere& s) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), s.center) + p.w < -s.radius) return false;
    return true;
}

std::vector<size_t> opaqueDrawOrder(const std::vector<RenderItem>& items, const Mat4& view, const Frustum& frustum) {
    struct Keyed {
        bool last;
        float depth;
        size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const RenderItem& it = items[i];
        if (it.color.a < 1) continue;
        const Sphere s = worldBounds(it);
        if (!frustum.mayShow(s)) continue;
        // View space looks down -z.
        const float depth = -(view * Vec4(s.center, 1)).z;
        keyed.push_back({!it.model && it.shape == PrimitiveShape::Plane, depth, i});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.last != b.last ? b.last : a.depth < b.depth; });
    std::vector<size_t> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed) out.push_back(k.index);
    return out;
}

}  // namespace ms::app
