/*
 * Poses a model's joints procedurally each drawn frame, with no animation clips. lateUpdate
 * measures ground speed from the change in position and reads state names and progress from the
 * animator, if there is one. It eases those readings into blend weights kept between frames, and
 * mixes the weights into one rotation per joint for the renderer. Walker, beast and wing joints
 * are all computed every time, whichever the model has. Joint numbers are looked up again whenever
 * the renderer's model changes.
 */
#include "engine/render/ModelPoser.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace ms {

using namespace std::string_view_literals;

MS_REFLECT(ModelPoser, Behaviour) {
    t.field("strideLength", &ModelPoser::strideLength);
    t.field("runSpeed", &ModelPoser::runSpeed);
    t.field("swing", &ModelPoser::swing);
    t.field("recoilAngle", &ModelPoser::recoilAngle);
    t.field("flapRate", &ModelPoser::flapRate);
    t.op("Hit", &ModelPoser::Hit);
}

namespace {
// Eases `v` towards `to` at `rate` per second.
float towards(float v, float to, float rate, float dt) { return v + (to - v) * (1 - std::exp(-rate * dt)); }
// 0 at the start and end of a move, 1 in its middle.
float bump(float t) { return std::sin(3.14159265f * std::clamp(t, 0.f, 1.f)); }
}  // namespace

// The name table must stay in the order of the Joint enum, since the enum value indexes both
// arrays. A name the model lacks is stored as -1, which lateUpdate also uses to tell a beast from
// a walker.
void ModelPoser::findJoints(const std::shared_ptr<Model>& model) {
    static const char* const names[kJoints] = {"Hips",  "Torso", "Head",  "ArmL",  "ArmR", "LegL",
                                               "LegR",  "Body",  "Neck",  "Jaw",   "Tail", "LegFL",
                                               "LegFR", "LegBL", "LegBR", "WingL", "WingR"};
    jointsOf_ = model;
    for (int j = 0; j < kJoints; ++j) joints_[j] = model->findNode(names[j]);
}

// An animator on the object itself wins over one on a child; null is a normal result and leaves
// only the movement-driven poses.
Animator* ModelPoser::animator() const {
    if (auto* a = gameObject()->getComponent<Animator>()) return a;
    return gameObject()->getComponentInChildren<Animator>();
}

// Sets the weight rather than adding to it, so repeated hits restart the jolt and never stack
// beyond its full angle.
void ModelPoser::Hit() { hit_ = 1; }

// Taking the current position here makes the first measured movement zero, instead of a jump from
// the origin. lateUpdate calls it itself if it gets there first.
void ModelPoser::start() {
    lastPosition_ = transform()->position();
    started_ = true;
}

void ModelPoser::lateUpdate() {
    if (!RenderSystem::of(Engine::current()).drawn()) return;  // the joints are only ever seen
    const float dt = deltaTime();
    MeshRenderer* r = renderer_.find(transform());
    if (!r || dt <= 0) return;
    if (r->model != jointsOf_) findJoints(r->model);
    const Vec3 p = transform()->position();
    if (!started_) start();
    Vec3 moved = p - lastPosition_;
    // Height is dropped so that jumping or falling does not swing the legs.
    moved.y = 0;
    lastPosition_ = p;
    const float speed = glm::length(moved) / dt;
    // A teleport (a respawn, a change of form) is no step.
    const float walking = speed > 30 ? 0 : std::clamp(speed / std::max(runSpeed, 0.1f), 0.0f, 1.0f);
    walk_ = towards(walk_, walking, 8, dt);
    // The phase advances by distance, not time: 5 m/s for 0.02 s is 0.1 m, or 0.0625 of a 1.6 m
    // cycle. Only the fraction is kept, and a stride length of 0 or less freezes it.
    if (strideLength > 0) phase_ = std::fmod(phase_ + (speed > 30 ? 0 : speed) * dt / strideLength, 1.0f);

    bool power = false, dead = false, flame = false, flying = false, hovering = false, charging = false;
    // -1 means the move is not playing, because 0 is a valid progress at its very start.
    float recoil = 0, strikeR = 0, strikeL = 0, swipe = -1, leap = -1, sweep = -1;
    if (Animator* a = animator())
        for (int layer = 0; layer < a->layerCount(); ++layer) {
            const std::string& s = a->currentStateName(layer);
            // Clamped so a state that runs past its end holds at 1, where the strike curves are
            // back at rest.
            const float t = std::clamp(a->normalizedTime(layer), 0.f, 1.f);
            // A shot kicks at once and settles over the state's length.
            // Compared as views of known length: most names differ in length, which settles it.
            if (s == "Recoil"sv) recoil = std::max(recoil, a->getLayerWeight(layer) * (1 - t));
            dead = dead || s == "Death"sv || s == "Dead"sv;
            power = power || s == "Stomp"sv || s == "Hurricane"sv || s == "Laser"sv || s == "fireball"sv ||
                    s == "victory"sv || s == "jumpforward"sv || s == "Shoot"sv || s == "Fire"sv;
            if (s == "Right"sv) strikeR = bump(t);
            else if (s == "Left"sv) strikeL = bump(t);
            else if (s == "Attackpaw"sv || s == "Attackk"sv || s == "Attack"sv) swipe = t;
            else if (s == "Jump"sv) leap = t;
            else if (s == "Sweep"sv) sweep = t;
            flame = flame || s == "Flame"sv;
            flying = flying || s == "Fly"sv;
            hovering = hovering || s == "Hover"sv;
            charging = charging || s == "Charge"sv;
        }
    raise_ = towards(raise_, power ? 1.f : 0.f, 10, dt);
    // The weight is squared where the hips use it, so a fall starts slowly: at 0.5 the body has
    // tipped 21 of its 85 degrees.
    fall_ = towards(fall_, dead ? 1.f : 0.f, 4, dt);
    // Fades linearly, unlike the eased weights, and reaches 0 a quarter of a second after a hit.
    hit_ = std::max(0.0f, hit_ - dt * 4);
    flame_ = towards(flame_, flame ? 1.f : 0.f, 8, dt);
    fly_ = towards(fly_, flying || hovering ? 1.f : 0.f, 5, dt);
    // Flying wins over hovering when layers play both; a hover settles at 0.2 of the 65 degree
    // lean, 13 degrees.
    lean_ = towards(lean_, flying ? 1.f : hovering ? 0.2f : 0.f, 3, dt);
    charge_ = towards(charge_, charging ? 1.f : 0.f, 8, dt);
    clock_ = std::fmod(clock_ + dt, 1000.0f);

    // The phase stops mid-stride when the character does, so it is the fading walk_ that brings
    // the legs back to rest.
    const float s = std::sin(phase_ * 6.2831853f) * swing * walk_;
    r->setNodeRotation(joints_[LegL], quatFromEuler({s, 0, 0}));
    r->setNodeRotation(joints_[LegR], quatFromEuler({-s, 0, 0}));
    // Arms swing against the legs while walking, and come up level for a power.
    const float swingArm = s * 0.6f * (1 - raise_), up = -45 * raise_;
    // Squaring makes the kick drop off fast: at half recoil, 14 degrees has become 3.5.
    const float kick = -recoilAngle * recoil * recoil;
    r->setNodeRotation(joints_[ArmL], quatFromEuler({-swingArm + up + kick, 0, 0}));
    r->setNodeRotation(joints_[ArmR], quatFromEuler({swingArm + up + kick, 0, 0}));
    r->setNodeRotation(joints_[Torso], quatFromEuler({-12 * hit_ + 6 * walk_ + kick * 0.2f,
                                                      std::sin(phase_ * 6.2831853f) * 6 * walk_, 0}));
    r->setNodeRotation(joints_[Head], quatFromEuler({8 * hit_, 0, 0}));
    // Falling over backwards about the hips; a flyer leans into its flight about them.
    r->setNodeRotation(joints_[Hips], quatFromEuler({-85 * fall_ * fall_ + 65 * lean_, 0, 0}));

    // A beast: diagonal legs step together, a striking paw comes up and forward, a leap stretches
    // the legs fore and aft, a charge gallops.
    const float gait = std::sin(phase_ * 6.2831853f) * swing * std::max(walk_, charge_);
    // One swipe uses both paws in turn. At 0.25 the left is at its peak and the right's argument
    // clamps to 0; at 0.75 the right peaks and the left is done.
    const float swipeL = swipe >= 0 ? bump(swipe * 2) : 0, swipeR = swipe >= 0 ? bump(swipe * 2 - 1) : 0;
    const float stretch = leap >= 0 ? bump(leap) : 0;
    // The larger of strike and swipe is used, so two layers attacking at once cannot lift the paw
    // twice as far.
    r->setNodeRotation(joints_[LegFL], quatFromEuler({gait - 80 * std::max(strikeL, swipeL) - 55 * stretch, 0, 0}));
    r->setNodeRotation(joints_[LegFR], quatFromEuler({-gait - 80 * std::max(strikeR, swipeR) - 55 * stretch, 0, 0}));
    r->setNodeRotation(joints_[LegBL], quatFromEuler({-gait + 45 * stretch, 0, 0}));
    r->setNodeRotation(joints_[LegBR], quatFromEuler({gait + 45 * stretch, 0, 0}));
    const float breathe = std::sin(clock_ * 2.2f);
    // The body tips to -20 degrees a quarter of the way through a leap and to 12 at three
    // quarters, passing through 0 at the middle so the two halves join smoothly.
    const float rear = leap >= 0 ? (leap < 0.5f ? -20 * bump(leap * 2) : 12 * bump(leap * 2 - 1)) : 0;
    const float twist = sweep >= 0 ? 18 * std::sin(6.2831853f * sweep) : 0;
    r->setNodeRotation(joints_[Body],
                       quatFromEuler({rear - 10 * std::max(strikeL, strikeR) + breathe * 0.8f, twist, 0}));
    r->setNodeRotation(joints_[Neck], quatFromEuler({-6 * flame_ + 3 * walk_, 0, 0}));
    r->setNodeRotation(joints_[Jaw],
                       quatFromEuler({28 * flame_ + 10 * std::max({strikeL, strikeR, swipeL, swipeR}), 0, 0}));
    // Same sine as the body's twist, so tail and body swing to one side together, then to the
    // other.
    const float lash = sweep >= 0 ? 70 * std::sin(6.2831853f * sweep) : 0;
    r->setNodeRotation(
        joints_[Tail],
        quatFromEuler(
            {-4 * breathe, std::sin(phase_ * 6.2831853f) * 14 * walk_ + std::sin(clock_ * 1.3f) * 6 + lash, 0}));
    // This replaces the head rotation set earlier, so it must come after it; having a head but no
    // torso is what marks a beast.
    if (joints_[Head] >= 0 && joints_[Torso] < 0)  // a beast's head looks up to breathe fire
        r->setNodeRotation(joints_[Head], quatFromEuler({8 * hit_ - 12 * flame_ + breathe, 0, 0}));

    // Wings beat in flight and fold back on the ground.
    const float beat = std::sin(clock_ * flapRate * 6.2831853f) * 38 * fly_, fold = 65 * (1 - fly_);
    // The two wings take opposite signs to mirror each other. fly_ blends between a 65 degree fold
    // at 0 and a beat of 38 degrees either way at 1.
    r->setNodeRotation(joints_[WingL], quatFromEuler({0, -fold, beat}));
    r->setNodeRotation(joints_[WingR], quatFromEuler({0, fold, -beat}));
}

}  // namespace ms
