#pragma once
// Animates a model's joints from how its character moves and what its animator plays: legs and
// arms swing with the walking speed (from the object's own movement, so enemies without an
// animator walk too), the arms come up for the powers and kick up in a "Recoil" state (weighted
// by its layer), the body takes a hit and falls over on "Death". Joints are found by name: Hips,
// Torso, Head, ArmL, ArmR, LegL, LegR for a walker; Body, Neck, Jaw, Tail and LegFL, LegFR, LegBL,
// LegBR for a beast (diagonal legs step together); WingL, WingR for wings (any may be missing).
// Beasts strike with a front paw ("Right", "Left", "Attackpaw", "Attackk", "Attack"), leap ("Jump"), sweep
// their tail ("Sweep"), open their jaws to breathe fire ("Flame") and run flat out ("Charge");
// wings beat while a "Fly" or "Hover" state plays (a flyer leans into "Fly") and fold otherwise.
// Put it on the character's root; it poses the first model renderer beneath it, in the frames a
// front end draws (RenderSystem::drawn).
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/MeshRenderer.h"

namespace ms {

class Animator;
class Model;

class ModelPoser final : public Behaviour {
public:
    float strideLength = 1.6f;  // metres per full walking cycle
    float runSpeed = 5;         // m/s at which the swing is widest
    float swing = 35;           // degrees of leg swing at full speed
    float recoilAngle = 14;     // degrees the arms kick up as a "Recoil" state starts
    float flapRate = 1.6;       // wing beats per second in flight

    // A hit: the torso jolts back and recovers over a few tenths of a second.
    void Hit();
    float walkAmount() const { return walk_; }

protected:
    void start() override;
    void lateUpdate() override;

private:
    enum Joint {
        Hips,
        Torso,
        Head,
        ArmL,
        ArmR,
        LegL,
        LegR,
        Body,
        Neck,
        Jaw,
        Tail,
        LegFL,
        LegFR,
        LegBL,
        LegBR,
        WingL,
        WingR,
        kJoints
    };
    Animator* animator() const;
    void findJoints(const std::shared_ptr<Model>& model);
    ModelRendererBeneath renderer_;
    std::shared_ptr<Model> jointsOf_;  // the model the joint numbers are for (held, so never a new one at its address)
    int joints_[kJoints] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    Vec3 lastPosition_{0};
    float phase_ = 0, walk_ = 0, hit_ = 0, fall_ = 0, raise_ = 0;
    float clock_ = 0, flame_ = 0, fly_ = 0, lean_ = 0, charge_ = 0;
    bool started_ = false;
};

}  // namespace ms
