#pragma once
// Plays an animator controller on its object. Each frame, after delayed calls, the Animation
// module steps every enabled animator on scaled time: per layer it takes the first transition
// whose conditions hold (consuming the triggers it tested), then advances the state's clip and
// calls the clip's events that the clip time passed, once per pass of the clip, through
// sendMessage on the object. Nothing advances while the time scale is 0. Layers with weight 0
// advance but do not fire events. Root motion: the frame's motion is in deltaPosition() and
// deltaRotation(); with applyRootMotion the animator moves the transform by it; every
// behaviour on the object then gets onAnimatorMove() (one that takes the motion itself should
// run with applyRootMotion off).
//
// Setting or reading an unknown parameter (or one of another kind) changes nothing and writes
// one debug line per animator and name. A trigger is also a bool: setBool sets or resets it.
// Triggers stay set until a transition that tests them fires (or resetTrigger).
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"

namespace ms {

class Animator final : public Behaviour, public LiveListed {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1;
    bool applyRootMotion = false;

    void setBool(const std::string& name, bool v);
    void setFloat(const std::string& name, float v);
    // Moves towards `target` as a critically damped spring with the given time (seconds).
    void setFloat(const std::string& name, float target, float dampTime, float deltaTime);
    void setInteger(const std::string& name, int v);
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getBool(const std::string& name) const;
    float getFloat(const std::string& name) const;
    int getInteger(const std::string& name) const;
    bool hasParameter(const std::string& name) const;

    int layerCount() const;
    void setLayerWeight(int layer, float weight);  // held within 0..1; layer 0 stays 1
    float getLayerWeight(int layer) const;

    // Switches the layer to the state at once (normalizedTime 0..); unknown names log a line.
    void play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
    // Empty for a layer that is not there.
    const std::string& currentStateName(int layer = 0) const;
    bool isInState(const std::string& stateName, int layer = 0) const;
    // Time in the current state divided by its clip length (1.0 = one pass; loops keep growing).
    float normalizedTime(int layer = 0) const;
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }

    // Called by the Animation module.
    void step(float dt);
    static const std::vector<Animator*>& all();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    struct LayerState {
        int state = 0;
        float time = 0;  // seconds into the current pass
        int passes = 0;  // completed passes of a looping clip
        float weight = 1;
        bool eventsAtStartDone = false;
    };
    struct Param {
        float value = 0;
        float velocity = 0;  // for damped sets
    };
    void bind();  // (re)builds parameter and layer state when the controller changes
    int param(const std::string& name, ParamType want, const char* what) const;
    bool conditionsHold(const AnimTransition& t) const;
    void enter(int layer, int state, float normalizedTime);
    void advance(int layer, float dt);
    bool fire(const AnimEvent& e);  // false when the animator went away in the call

    const AnimatorController* bound_ = nullptr;
    std::vector<Param> params_;
    std::vector<LayerState> layers_;
    Vec3 deltaPosition_{0};
    Quat deltaRotation_{1, 0, 0, 0};
    uint64_t generation_ = 0;                  // bumped by play/enter so event loops notice a state change
    mutable std::set<std::string> warned_;     // problems already written to the log
    std::vector<Ref<Behaviour>> moveTargets_;  // step's list of the behaviours told of the motion
};

}  // namespace ms
