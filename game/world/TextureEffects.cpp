/*
 * Both effects fetch their material through ownMaterial before writing to it. pani sets a texture
 * offset from the clock on each update, while blink starts one endless routine at its first enable
 * that swaps texture names.
 */
#include "game/world/TextureEffects.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace {
// The renderer's own copy of its first material, made on first use.
ms::Material* ownMaterial(ms::MeshRenderer& r) {
    // A missing material is replaced by a new one, and one with other holders is copied. Once the
    // renderer is the sole holder neither branch applies, so calling this every frame does not
    // make more copies.
    if (r.materials.empty() || !r.materials.front()) {
        r.setMaterial(std::make_shared<ms::Material>());
    } else if (r.materials.front().use_count() > 1) {
        r.setMaterial(std::make_shared<ms::Material>(*r.materials.front()));
    }
    return r.material();
}
}  // namespace

void pani::onEnable() {
    if (found_) return;
    found_ = true;
    rend = getComponent<ms::MeshRenderer>();
}

void pani::update() {
    if (!rend) return;
    // The offset is worked out from the total time, not summed up: at a speed of 0.5 it is -5
    // after 10 seconds.
    if (auto* m = ownMaterial(*rend)) m->mainTextureOffset = {0, -ms::time() * scrollSpeed};
}

void blink::onEnable() {
    if (started_) return;
    started_ = true;
    startRoutine(cycle());
}

ms::Routine blink::cycle() {
    constexpr float step = 0.25f;
    // The renderer keeps its first texture for a quarter of a second; after that a full round of
    // a, b and c takes 0.75 s.
    co_await ms::seconds(step);
    for (;;) {
        for (const std::string* tex : {&a, &b, &c}) {
            if (auto* r = getComponent<ms::MeshRenderer>())
                if (auto* m = ownMaterial(*r)) m->mainTexture = *tex;
            co_await ms::seconds(step);
        }
    }
}

MS_REFLECT(pani, ms::Behaviour) {
    t.field("scrollSpeed", &pani::scrollSpeed);
    t.field("rend", &pani::rend);
}
MS_REFLECT(blink, ms::Behaviour) {
    t.field("a", &blink::a);
    t.field("b", &blink::b);
    t.field("c", &blink::c);
}
