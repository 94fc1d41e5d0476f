/*
 * Each update reads the virtual buttons and stick, fires whatever is due, moves the character and
 * advances the sweep's cool-down. The special moves run beside this as chains of invoke calls that
 * all finish in DisableEffects. Bullets and missiles share volley and the same two muzzles but
 * keep separate clocks, and `sweeptimer` is the link between Sweep, which starts the cool-down,
 * and FillTimer, which ends it.
 */
#include "game/player/CrocShootingControls.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/level/Combat.h"
#include "game/level/Show.h"

namespace {

// The button's second child (index 1) carries the cool-down image; null comes back if the button,
// the child or the image is absent, so callers test the result.
ms::Image* overlayOf(const ms::Ref<ms::GameObject>& button) {
    if (!button) return nullptr;
    ms::Transform* child = button->transform()->child(1);
    return child ? child->gameObject()->getComponent<ms::Image>() : nullptr;
}

}  // namespace

// Runs its body on the first enable only, and fills in just those references that were left unset.
void CrocShootingControls::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    if (!controller) controller = getComponent<ms::CharacterController>();
    if (!anim) anim = getComponent<ms::Animator>();
}

void CrocShootingControls::update() {
    const float now = ms::engine().time();
    const float dt = ms::deltaTime();
    if (ms::VirtualInput::getButton("FireBullets")) {
        for (int i = 0; i < 2; ++i) level::show(level::at(bullet_shells, i));
        // The rate counts twice, once in the stored time and once in this test: a volley at 10.0 s
        // with a rate of 0.2 stores 10.2, and the next needs a time past 10.4.
        if (now > nextFireTimeSound + fireRateSound) {
            nextFireTimeSound = now;
            combat::shakeCamera(0.1f, 0.25f);
            volley(player_Bullet, bulletEffect);
            nextFireTimeSound += fireRateSound;
        }
    } else {
        for (int i = 0; i < 2; ++i) level::hide(level::at(bullet_shells, i));
    }
    // Works like the bullet clock: with the default rate of 0.5, held missiles leave a little over
    // one second apart.
    if (ms::VirtualInput::getButton("FireMissile") && now > nextFireTime + missileRate) {
        nextFireTime = now;
        combat::shakeCamera(0.25f, 0.25f);
        volley(missile, missileEffect);
        nextFireTime += missileRate;
    }

    const float h = ms::VirtualInput::getAxis("Horizontal");
    const float v = ms::VirtualInput::getAxis("Vertical");
    ms::Transform* t = transform();
    t->rotate(ms::Vec3(0, 1, 0), h * 30.0f * dt, ms::Space::World);
    // The vector is rebuilt from the stick every frame, so the downward part subtracted next does
    // not build up from frame to frame.
    moveDirection = t->rotation() * ms::Vec3(0, 0, v * speed);
    moveDirection.y -= gravity * dt;
    if (controller) controller->move(moveDirection * dt);
    if (anim) anim->setFloat("Walk", v * speed);
    if (sweeptimer) FillTimer();
}

void CrocShootingControls::volley(const std::shared_ptr<ms::Template>& shot,
                                  const std::shared_ptr<ms::Template>& flash) {
    // Both shots are spawned before either flash; a muzzle with no transform is skipped in both
    // loops.
    for (int i = 0; i < 2; ++i)
        if (ms::Transform* p = level::at(bullets_spawnPoints, i).get())
            combat::spawn(shot, p->position(), p->rotation());
    for (int i = 0; i < 2; ++i)
        if (ms::Transform* p = level::at(bullets_spawnPoints, i).get())
            combat::spawn(flash, p->position(), p->rotation(), 1.0f);
}

// Locks the button before anything else, then starts two separate clocks: the effects chain, which
// ends after 0.5 + 0.5 = 1 s, and the cool-down that update drives through `sweeptimer`.
void CrocShootingControls::Sweep() {
    sweeptimer = true;
    if (sweepButton) {
        if (auto* b = sweepButton->getComponent<ms::Button>()) b->interactable = false;
        if (auto* o = overlayOf(sweepButton)) o->gameObject()->setActive(true);
    }
    if (anim) anim->setTrigger("Sweep");
    invoke(&CrocShootingControls::SweepDamage, 0.5f);
    combat::spawn(sweep, transform()->position(), transform()->rotation(), 4.0f);
}

void CrocShootingControls::SweepDamage() { invoke(&CrocShootingControls::DisableEffects, 0.5f); }

void CrocShootingControls::FillTimer() {
    ms::Image* o = overlayOf(sweepButton);
    if (!o) return;
    // Adds 0.1 per second, so an empty overlay takes about ten seconds to fill.
    o->setFillAmount(o->fillAmount() + ms::deltaTime() * 0.1f);
    if (o->fillAmount() >= 1.0f) {
        sweeptimer = false;
        if (auto* b = sweepButton->getComponent<ms::Button>()) b->interactable = true;
        o->gameObject()->setActive(false);
        // Sweep does not reset the fill, so it must go back to 0 here for the next cool-down to
        // start empty.
        o->setFillAmount(0);
    }
}

// The flame shows 1.5 s after the trigger and is hidden 1.25 s later, 2.75 s in all.
void CrocShootingControls::Flame() {
    if (anim) anim->setTrigger("Flame");
    invoke(&CrocShootingControls::FlameDamage, 1.5f);
}

void CrocShootingControls::FlameDamage() {
    level::show(flame);
    invoke(&CrocShootingControls::DisableEffects, 1.25f);
}

// Schedules nothing itself: the box collider stays off until DisableEffects runs, which
// ChargeDamage sets for 1.25 s after its own call.
void CrocShootingControls::Charge() {
    setOwnBoxCollider(false);
    if (anim) anim->setTrigger("Charge");
}

void CrocShootingControls::ChargeDamage() {
    level::show(charge);
    invoke(&CrocShootingControls::DisableEffects, 1.25f);
}

// Shared ending of sweep, flame and charge. It clears everything at once, so a sweep that ends
// during a flame hides the flame as well.
void CrocShootingControls::DisableEffects() {
    level::hide(flame);
    level::hide(charge);
    setOwnBoxCollider(true);
}

void CrocShootingControls::setOwnBoxCollider(bool on) {
    if (auto* box = getComponent<ms::BoxCollider>()) box->setEnabled(on);
}

using C = CrocShootingControls;
MS_REFLECT(CrocShootingControls, ms::Behaviour) {
    t.field("controller", &C::controller);
    t.field("anim", &C::anim);
    t.field("speed", &C::speed);
    t.field("gravity", &C::gravity);
    t.field("missileRate", &C::missileRate);
    t.field("fireRateSound", &C::fireRateSound);
    t.field("nextFireTime", &C::nextFireTime);
    t.field("nextFireTimeSound", &C::nextFireTimeSound);
    t.field("player_Bullet", &C::player_Bullet);
    t.field("bulletEffect", &C::bulletEffect);
    t.field("missile", &C::missile);
    t.field("missileEffect", &C::missileEffect);
    t.field("bullet_shells", &C::bullet_shells);
    t.field("bullets_spawnPoints", &C::bullets_spawnPoints);
    t.field("sweep", &C::sweep);
    t.field("flame", &C::flame);
    t.field("charge", &C::charge);
    t.field("sweepButton", &C::sweepButton);
    t.field("sweeptimer", &C::sweeptimer);
    t.field("moveDirection", &C::moveDirection);
    t.op("Sweep", &C::Sweep);
    t.op("SweepDamage", &C::SweepDamage);
    t.op("Flame", &C::Flame);
    t.op("FlameDamage", &C::FlameDamage);
    t.op("Charge", &C::Charge);
    t.op("ChargeDamage", &C::ChargeDamage);
    t.op("DisableEffects", &C::DisableEffects);
    t.op("FillTimer", &C::FillTimer);
}
