/*
 * Turns a character's movement and animator states into joint rotations for one model. Per drawn
 * frame lateUpdate measures horizontal speed, eases it and the playing states into amounts that
 * mostly run from 0 to 1 (walk_, raise_, fall_, hit_), then mixes these into angles for the
 * renderer's nodes. The amounts live on between frames, so poses blend instead of snapping. Joint
 * numbers are looked up again only when the renderer's model changes.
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
    t.op("Hit", &ModelPoser::Hit);
}

namespace {
// Eases `v` towards `to` at `rate` per second.
float towards(float v, float to, float rate, float dt) { return v + (to - v) * (1 - std::exp(-rate * dt)); }
}  // namespace

// The names stand in the order of the Joint enum, since j indexes both arrays. A name the model
// lacks leaves -1 in its slot.
void ModelPoser::findJoints(const std::shared_ptr<Model>& model) {
    static const char* const names[kJoints] = {"Hips", "Torso", "Head", "ArmL", "ArmR", "LegL", "LegR"};
    jointsOf_ = model;
    for (int j = 0; j < kJoints; ++j) joints_[j] = model->findNode(names[j]);
}

Animator* ModelPoser::animator() const {
    if (auto* a = gameObject()->getComponent<Animator>()) return a;
    return gameObject()->getComponentInChildren<Animator>();
}

// Sets the jolt to full, so a second hit restarts it and does not add up. lateUpdate drains it by
// 4 per second, gone after 0.25 s.
void ModelPoser::Hit() { hit_ = 1; }

// Seeds the last position so the first measured frame sees no jump from the origin.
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
    // The phase counts walking cycles and wraps at 1. With a stride of 1.6 m, 3.2 m/s gives two
    // cycles per second.
    if (strideLength > 0) phase_ = std::fmod(phase_ + (speed > 30 ? 0 : speed) * dt / strideLength, 1.0f);

    bool power = false, dead = false;
    float recoil = 0;
    if (Animator* a = animator())
        for (int layer = 0; layer < a->layerCount(); ++layer) {
            const std::string& s = a->currentStateName(layer);
            // A shot kicks at once and settles over the state's length.
            // Compared as views of known length: most names differ in length, which settles it.
            if (s == "Recoil"sv)
                recoil =
                    std::max(recoil, a->getLayerWeight(layer) * (1 - std::clamp(a->normalizedTime(layer), 0.f, 1.f)));
            dead = dead || s == "Death"sv || s == "Dead"sv;
            power = power || s == "Stomp"sv || s == "Hurricane"sv || s == "Laser"sv || s == "fireball"sv ||
                    s == "victory"sv || s == "jumpforward"sv || s == "Shoot"sv || s == "Fire"sv;
        }
    raise_ = towards(raise_, power ? 1.f : 0.f, 10, dt);
    fall_ = towards(fall_, dead ? 1.f : 0.f, 4, dt);
    hit_ = std::max(0.0f, hit_ - dt * 4);

    // At phase 0.25 and full walk the sine is 1, so a swing of 35 puts the legs at 35 and -35
    // degrees and the arms at 21 the opposite way.
    const float s = std::sin(phase_ * 6.2831853f) * swing * walk_;
    r->setNodeRotation(joints_[LegL], quatFromEuler({s, 0, 0}));
    r->setNodeRotation(joints_[LegR], quatFromEuler({-s, 0, 0}));
    // Arms swing against the legs while walking, and come up level for a power.
    const float swingArm = s * 0.6f * (1 - raise_), up = -45 * raise_;
    // Squared so the kick fades fast at first: half the recoil leaves a quarter of the angle, 3.5
    // of 14 degrees.
    const float kick = -recoilAngle * recoil * recoil;
    r->setNodeRotation(joints_[ArmL], quatFromEuler({-swingArm + up + kick, 0, 0}));
    r->setNodeRotation(joints_[ArmR], quatFromEuler({swingArm + up + kick, 0, 0}));
    r->setNodeRotation(joints_[Torso], quatFromEuler({-12 * hit_ + 6 * walk_ + kick * 0.2f,
                                                      std::sin(phase_ * 6.2831853f) * 6 * walk_, 0}));
    r->setNodeRotation(joints_[Head], quatFromEuler({8 * hit_, 0, 0}));
    // Falling over backwards about the hips.
    r->setNodeRotation(joints_[Hips], quatFromEuler({-85 * fall_ * fall_, 0, 0}));
}

}  // namespace ms
