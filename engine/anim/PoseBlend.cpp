/*
 * Drives a set of part transforms from the animator on the same object. Each lateUpdate turns the
 * animator's normalized time into a blend factor, and apply eases it and writes the local
 * transforms. When neither named state is playing nothing is written, so the last pose stays.
 */
#include "engine/anim/PoseBlend.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_RECORD(PosePart) {
    t.field("part", &PosePart::part);
    t.field("fromPosition", &PosePart::fromPosition);
    t.field("fromRotation", &PosePart::fromRotation);
    t.field("fromScale", &PosePart::fromScale);
    t.field("toPosition", &PosePart::toPosition);
    t.field("toRotation", &PosePart::toRotation);
    t.field("toScale", &PosePart::toScale);
}

MS_REFLECT(PoseBlend, Behaviour) {
    t.field("parts", &PoseBlend::parts);
    t.field("forwardState", &PoseBlend::forwardState);
    t.field("reverseState", &PoseBlend::reverseState);
    t.field("startBlend", &PoseBlend::startBlend);
}

void PoseBlend::apply(float t) {
    // blend_ keeps the uneased value: at t = 0.25 blend() reports 0.25, while the parts sit at
    // 0.0625 * 2.5 = 0.156 of the way.
    blend_ = std::clamp(t, 0.0f, 1.0f);
    // Eased at both ends, so parts settle rather than stop dead.
    const float s = blend_ * blend_ * (3 - 2 * blend_);
    for (auto& p : parts) {
        Transform* tr = p.part.get();
        if (!tr) continue;
        tr->setLocalPosition(p.fromPosition + (p.toPosition - p.fromPosition) * s);
        tr->setLocalRotation(glm::slerp(quatFromEuler(p.fromRotation), quatFromEuler(p.toRotation), s));
        tr->setLocalScale(p.fromScale + (p.toScale - p.fromScale) * s);
    }
}

void PoseBlend::lateUpdate() {
    Animator* a = getComponent<Animator>();
    if (!a || !a->isActiveAndEnabled()) return;
    const float n = std::clamp(a->normalizedTime(0), 0.0f, 1.0f);
    if (a->isInState(forwardState)) apply(n);
    else if (a->isInState(reverseState)) apply(1 - n);
}

}  // namespace ms
