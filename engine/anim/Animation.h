#pragma once
// The animation module: steps every enabled animator once a frame, on scaled time.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace ms {

class Animation final : public EngineModule {
public:
    static Animation& of(Engine& e);
    void animate(float dt) override;

private:
    std::vector<Ref<Animator>> stepping_;
};

}  // namespace ms
