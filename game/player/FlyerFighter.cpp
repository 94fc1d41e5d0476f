/*
 * Each update turns the stick into a world-space move for the flight controller and then advances
 * whichever cool-downs are running. Blast and Rocket both start theirs through startCooldown, and
 * fillCooldown ends it; the flags `blastTimer` and `rocketTimer`, passed by reference, carry the
 * state between the two. Altitude is never changed directly: Climb and Dive only write the
 * controller's slider.
 */
#include "game/player/FlyerFighter.h"

#include "engine/core/Engine.h"
#include "engine/input/VirtualInput.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/level/Combat.h"
#include "game/level/Show.h"
#include "game/player/FlyingController.h"

namespace {

// Gives null when the button, its child 1 or the image on it is absent; the cool-down steps accept
// that and go on without a cover.
ms::Image* coverOf(const ms::Ref<ms::GameObject>& button) {
    if (!button) return nullptr;
    ms::Transform* child = button->transform()->child(1);
    return child ? child->gameObject()->getComponent<ms::Image>() : nullptr;
}

}  // namespace

void FlyerFighter::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    // A controller that is already set is kept; the one on this object is only the fallback.
    if (!flight) flight = getComponent<FlyingController>();
}

void FlyerFighter::update() {
    FlyingController* f = flight.get();
    // Without a flight controller nothing below runs, the cool-down step included.
    if (!f) return;
    // The stick is read against the camera's heading, as the robot's is.
    const float h = ms::VirtualInput::getAxis("Horizontal");
    const float v = ms::VirtualInput::getAxis("Vertical");
    ms::Vec3 fwd = ms::kForward;
    if (ms::Camera* cam = ms::Camera::main()) {
        ms::Vec3 c = cam->transform()->forward();
        c.y = 0;
        // The heading is flattened to the ground plane. A camera looking straight up or down
        // leaves almost no length to normalize, so the world forward stays in use, as it does with
        // no camera.
        if (glm::length(c) > 1e-4f) fwd = glm::normalize(c);
    }
    // The operand order matters: up (0,1,0) crossed with heading (0,0,1) gives (1,0,0), and
    // swapping them would mirror left and right.
    const ms::Vec3 right = glm::cross(ms::kUp, fwd);
    f->Move(fwd * v + right * h, h);
    if (blastTimer || rocketTimer) FillTimer();
}

// The argument is ignored, so either value fires one volley.
void FlyerFighter::FireBullet(bool) {
    for (int i = 0; i < 2; ++i)
        if (ms::Transform* p = level::at(bullets_spawnPoints, i).get()) {
            combat::spawn(player_Bullet, p->position(), p->rotation());
            combat::spawn(bulletEffect, p->position(), p->rotation(), 1.0f);
        }
}

void FlyerFighter::startCooldown(const ms::Ref<ms::GameObject>& button, bool& running) {
    // Set before the button is tested, so a shot without a button still goes through a cool-down;
    // fillCooldown then ends it at its first step.
    running = true;
    if (!button) return;
    if (auto* b = button->getComponent<ms::Button>()) b->interactable = false;
    if (auto* c = coverOf(button)) c->gameObject()->setActive(true);
}

void FlyerFighter::fillCooldown(const ms::Ref<ms::GameObject>& button, float seconds, bool& running) {
    ms::Image* c = coverOf(button);
    // With 6 seconds and a 0.02 s frame each step adds about 0.0033, some 300 steps in all. A
    // duration of zero or less fills the cover at once and avoids dividing by zero.
    if (c) c->setFillAmount(c->fillAmount() + (seconds > 0 ? ms::deltaTime() / seconds : 1.0f));
    if (c && c->fillAmount() < 1.0f) return;
    running = false;
    if (button)
        if (auto* b = button->getComponent<ms::Button>()) b->interactable = true;
    if (c) {
        c->gameObject()->setActive(false);
        // startCooldown leaves the fill as it is, so it has to be emptied here for the next round.
        c->setFillAmount(0);
    }
}

void FlyerFighter::Blast() {
    // Tested before startCooldown, so an empty ring does not use up a cool-down.
    if (blastTimer || blastShots <= 0) return;
    startCooldown(blastButton, blastTimer);
    const ms::Vec3 at = transform()->position() + ms::Vec3(0, 1.2f, 0);
    for (int i = 0; i < blastShots; ++i) {
        // Twelve shots stand 30 degrees apart, from 0 to 330; the index stops short of the count,
        // so no shot doubles the first at 360.
        const float yaw = 360.0f * static_cast<float>(i) / static_cast<float>(blastShots);
        combat::spawn(blastShot, at, ms::angleAxis(yaw, ms::kUp) * transform()->rotation());
    }
    combat::shakeCamera(0.25f, 0.25f);
}

void FlyerFighter::Rocket() {
    if (rocketTimer) return;
    startCooldown(rocketButton, rocketTimer);
    // The cool-down and the camera shake happen even when no launch point is set.
    if (ms::Transform* p = rocketPoint.get()) combat::spawn(rocket, p->position(), p->rotation());
    combat::shakeCamera(0.25f, 0.25f);
}

void FlyerFighter::FillTimer() {
    if (blastTimer) fillCooldown(blastButton, blastCooldown, blastTimer);
    if (rocketTimer) fillCooldown(rocketButton, rocketCooldown, rocketTimer);
}

// The value stays on the slider until something else changes it; neither Climb nor Dive writes a
// neutral one.
void FlyerFighter::holdAltitude(float v) {
    if (FlyingController* f = flight.get(); f && f->AltitudeSlider) f->AltitudeSlider->setValue(v);
}

void FlyerFighter::Climb() { holdAltitude(1); }
void FlyerFighter::Dive() { holdAltitude(-1); }

// The button returns only if its next press would take off; while the controller expects a
// landing, nothing changes.
void FlyerFighter::TakeOffReady() {
    if (FlyingController* f = flight.get(); f && f->flyingButton && f->takesOffNext())
        f->flyingButton->gameObject()->setActive(true);
}

using F = FlyerFighter;
MS_REFLECT(FlyerFighter, ms::Behaviour) {
    t.field("flight", &F::flight);
    t.field("player_Bullet", &F::player_Bullet);
    t.field("bulletEffect", &F::bulletEffect);
    t.field("bullets_spawnPoints", &F::bullets_spawnPoints);
    t.field("blastShot", &F::blastShot);
    t.field("blastShots", &F::blastShots);
    t.field("blastCooldown", &F::blastCooldown);
    t.field("blastButton", &F::blastButton);
    t.field("blastTimer", &F::blastTimer);
    t.field("rocket", &F::rocket);
    t.field("rocketPoint", &F::rocketPoint);
    t.field("rocketCooldown", &F::rocketCooldown);
    t.field("rocketButton", &F::rocketButton);
    t.field("rocketTimer", &F::rocketTimer);
    t.op("FireBullet", &F::FireBullet);
    t.op("Blast", &F::Blast);
    t.op("Rocket", &F::Rocket);
    t.op("FillTimer", &F::FillTimer);
    t.op("Climb", &F::Climb);
    t.op("Dive", &F::Dive);
    t.op("TakeOffReady", &F::TakeOffReady);
}
