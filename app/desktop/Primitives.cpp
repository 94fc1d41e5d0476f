/*
 * Builds vertex and index lists for simple solids, with no graphics calls. makePrimitive picks a
 * builder, which fills a fresh MeshData through addQuad, lathe or disc. Those helpers only append:
 * they take the current vertex count first and offset their indices by it, so several can share
 * one mesh. Surfaces that meet at a hard edge keep separate vertices, because a vertex holds a
 * single normal.
 */
#include "app/desktop/Primitives.h"

#include <cmath>

namespace ms::app {

namespace {

constexpr float kPi = 3.14159265358979f;

// Corners must run counter-clockwise seen from the side n points to; the quad is split along a-c.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float s : {-1.f, 1.f}) {
            Vec3 n(0);
            n[axis] = s;
            Vec3 u(0), v(0);
            // Cyclic axes keep u x v pointing along +axis: for axis 1, u is z and v is x, and z x
            // x = y. The negative face therefore needs the reverse corner order.
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            Vec3 c = n * h;
            // Every face winds counter-clockwise seen from outside, as models do.
            if (s > 0) addQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
            else addQuad(m, c - u - v, c - u + v, c + u + v, c + u - v, n);
        }
    }
    return m;
}

// A surface of revolution about Y from a profile of (radius, y, normal) rings.
struct Ring {
    float radius, y;
    Vec2 normal;  // (outwards, up)
};

// Rings must run from bottom to top, or the triangles face inwards. A ring's normal must not be
// zero, as it gets normalized.
void lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (const Ring& r : rings) {
        // The last vertex repeats the first one's place, so s + 1 needs no wrap-around: 24
        // segments give 25 vertices a ring.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            Vec3 dir(std::cos(a), 0, std::sin(a));
            Vec3 n = glm::normalize(dir * r.normal.x + Vec3(0, r.normal.y, 0));
            m.vertices.push_back({dir * r.radius + Vec3(0, r.y, 0), n});
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    // Written as i + 1 < size because size - 1 would wrap round for an empty list.
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = base + i * stride + s, b = a + 1, c = a + stride, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    }
}

void disc(MeshData& m, float y, float radius, float up, int segments) {
    auto center = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({Vec3(0, y, 0), Vec3(0, up, 0)});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        m.vertices.push_back({Vec3(std::cos(a) * radius, y, std::sin(a) * radius), Vec3(0, up, 0)});
    }
    // counter-clockwise seen from the side the disc faces
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        // Rim vertices start at center + 1. Angles run from +x towards +z, which is clockwise from
        // above, hence the swap for an upward disc.
        if (up > 0) m.indices.insert(m.indices.end(), {center, center + 2 + s, center + 1 + s});
        else m.indices.insert(m.indices.end(), {center, center + 1 + s, center + 2 + s});
    }
}

// A sphere of radius r whose upper half is lifted by `stretch` and lower half lowered by it:
// a sphere for stretch 0, a capsule otherwise.
MeshData roundShape(float r, float stretch) {
    const int stacks = 16, segments = 24;
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        float phi = -kPi / 2 + kPi * i / stacks;  // bottom to top
        float y = std::sin(phi) * r;
        float radius = std::cos(phi) * r;
        Vec2 n(std::cos(phi), std::sin(phi));
        // At i = 8 phi is 0, so a capsule gets two rings of equal radius there, at -stretch and
        // +stretch. With r and stretch 0.5 its ends reach y = -1 and 1.
        if (stretch > 0 && i == stacks / 2) {
            // the seam becomes the straight middle of the capsule
            rings.push_back({radius, -stretch, n});
            rings.push_back({radius, stretch, n});
            continue;
        }
        rings.push_back({radius, y + (phi < 0 ? -stretch : stretch), n});
    }
    MeshData m;
    lathe(m, rings, segments);
    return m;
}

MeshData cylinder() {
    MeshData m;
    const int segments = 24;
    lathe(m, {{0.5f, -1, {1, 0}}, {0.5f, 1, {1, 0}}}, segments);
    disc(m, 1, 0.5f, 1, segments);
    disc(m, -1, 0.5f, -1, segments);
    return m;
}

MeshData plane() {
    MeshData m;
    addQuad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
    return m;
}

}  // namespace

MeshData makePrimitive(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box: return box();
        case PrimitiveShape::Sphere: return roundShape(0.5f, 0);
        case PrimitiveShape::Capsule: return roundShape(0.5f, 0.5f);
        case PrimitiveShape::Cylinder: return cylinder();
        case PrimitiveShape::Plane: return plane();
    }
    // Reached only by a value without a case above.
    return box();
}

}  // namespace ms::app
