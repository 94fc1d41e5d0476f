#pragma once
// Poses the parts of a model between two shapes as its animator plays: the blend runs from 0
// (every part at its "from" pose) to 1 ("to") through the forward state, back through the
// reverse state, and holds elsewhere. It is how a primitive model changes shape on screen, e.g.
// a robot folding into a car. The animator sits on the same object.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace ms {

struct PosePart {
    Ref<Transform> part;
    Vec3 fromPosition{0}, fromRotation{0}, fromScale{1};  // local; rotation as Euler degrees
    Vec3 toPosition{0}, toRotation{0}, toScale{1};
};

class PoseBlend final : public Behaviour {
public:
    std::vector<PosePart> parts;
    std::string forwardState = "Fwd";
    std::string reverseState = "Rev";
    float startBlend = 0;  // the pose shown before either state has played

    float blend() const { return blend_; }
    // Poses every part at `t` (0..1) now.
    void apply(float t);

protected:
    void awake() override { apply(startBlend); }
    void lateUpdate() override;

private:
    float blend_ = 0;
};

}  // namespace ms
