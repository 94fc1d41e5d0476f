/*
 * Switches a rigid-body character between walking and flight. Flying() toggles the mode, and
 * fixedUpdate() then sets the height by writing the transform, with gravity off. Move() only turns
 * the character and feeds the animator; horizontal speed comes from the animation's own motion in
 * onAnimatorMove().
 */
#include "game/player/FlyingController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

MS_REFLECT(FlyingController, ms::Behaviour) {
    using F = FlyingController;
    t.field("flyingUpSpeed", &F::flyingUpSpeed);
    t.field("fly", &F::fly);
    t.field("StartFlight", &F::StartFlight);
    t.field("FlightDetectionCollision", &F::FlightDetectionCollision);
    t.field("flyingButton", &F::flyingButton);
    t.field("LandingButton", &F::LandingButton);
    t.field("MovementStick", &F::MovementStick);
    t.field("FightControls", &F::FightControls);
    t.field("AltitudeSlider", &F::AltitudeSlider);
    t.field("HeightDetector", &F::HeightDetector);
    t.op("Flying", &F::Flying);
    t.op("ChangeFlightHeight", &F::ChangeFlightHeight);
    t.op("RevertSliderValue", &F::RevertSliderValue);
    t.op("FlightStartOff", &F::FlightStartOff);
    t.op("Retake", &F::Retake);
}

namespace {
// For references to components, which reach their object through gameObject(); the overload below
// takes object references directly.
template <class T> void setShown(const ms::Ref<T>& c, bool on) {
    if (c) c->gameObject()->setActive(on);
}
void setShown(const ms::Ref<ms::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

ms::Animator* FlyingController::animator() const { return getComponent<ms::Animator>(); }
ms::RigidBody* FlyingController::body() const { return getComponent<ms::RigidBody>(); }

void FlyingController::awake() { ms::engine().setTimeScale(1); }

void FlyingController::Flying() {
    ms::RigidBody* rb = body();
    ms::Animator* a = animator();
    // flipFlop is true while on the ground, so it tells which half of the toggle comes next.
    if (flipFlop) {
        ms::engine().log("aa");
        flipFlop = false;
        if (rb) rb->useGravity = false;
        fly = true;
        if (a) a->setBool("Flying", true);
        setShown(flyingButton, false);
        setShown(MovementStick, false);
        setShown(FightControls, false);
    } else {
        flipFlop = true;
        if (rb) rb->useGravity = true;
        fly = false;
        // Arms the lift again, so the next take-off gets its first step and its delayed
        // FlightStartOff.
        StartFlight = true;
        setShown(AltitudeSlider, false);
        if (a) a->setBool("Flying", false);
        setShown(LandingButton, false);
        if (HeightDetector) HeightDetector->setEnabled(true);
        invoke(&FlyingController::Retake, 1.0f);
    }
}

void FlyingController::setHeight(float y) {
    ms::Vec3 p = transform()->position();
    p.y = y;
    transform()->setPosition(p);
}

void FlyingController::fixedUpdate() {
    ms::RigidBody* rb = body();
    if (!fly) {
        // Contacts can leave the body kinematic once a flight has begun; walking needs it to
        // answer to gravity and velocity again.
        if (rb) rb->isKinematic = false;
        return;
    }
    const float step = ms::engine().fixedDeltaTime();
    if (StartFlight) {
        FlightDetectionCollision = true;
        // A single step towards height 20: at speed 1 and a 0.02 s step, a start at 0 reaches 0.4.
        // The slider governs the height from then on.
        setHeight(ms::lerp(transform()->position().y, 20.0f, flyingUpSpeed * step));
        StartFlight = false;
        invoke(&FlyingController::FlightStartOff, 3.0f);
    }
    ChangeFlightHeight();
}

void FlyingController::ChangeFlightHeight() {
    const float v = AltitudeSlider ? AltitudeSlider->value() : 0.0f;
    const float y = transform()->position().y;
    const float t = flyingUpSpeed * ms::engine().fixedDeltaTime();
    // The target scales with the slider, so a small raise can still lower a high flyer.
    if (v > 0) setHeight(ms::lerp(y, v * (y + 5), t));
    else if (v < 0) setHeight(ms::lerp(y, -v * (y - 5), t));
}

void FlyingController::RevertSliderValue() {
    if (AltitudeSlider) AltitudeSlider->setValue(0);
}

void FlyingController::FlightStartOff() {
    setShown(AltitudeSlider, true);
    setShown(LandingButton, true);
    setShown(MovementStick, true);
}

void FlyingController::onCollisionEnter(const ms::Collision&) {
    // Contacts before the first take-off change nothing.
    if (!FlightDetectionCollision) return;
    if (ms::RigidBody* rb = body()) rb->isKinematic = true;
}

void FlyingController::onCollisionExit(const ms::Collision&) {
    if (!FlightDetectionCollision) return;
    if (ms::RigidBody* rb = body()) {
        rb->drag = 0;
        rb->isKinematic = false;
    }
}

void FlyingController::onAnimatorMove() {
    const float dt = ms::engine().deltaTime();
    ms::Animator* a = animator();
    ms::RigidBody* rb = body();
    // Frozen time gives a zero dt, which the division below could not take.
    if (dt <= 0 || !a || !rb) return;
    ms::Vec3 d = a->deltaPosition() * m_MoveSpeedMultiplier / dt;
    // The vertical speed is kept so that the animation does not cancel falling.
    rb->setVelocity(ms::Vec3(d.x, rb->velocity().y, d.z));
}

void FlyingController::Move(ms::Vec3 move, float) {
    // Only longer vectors are cut to length 1, such as a diagonal of 1.41; a slight stick tilt
    // keeps its smaller size.
    if (glm::length(move) > 1) move = glm::normalize(move);
    ms::Vec3 local = glm::inverse(transform()->rotation()) * move;
    // Zero means straight ahead and about 1.57 a move to the right; a zero move also gives 0, so
    // there is no turn.
    m_TurnAmount = std::atan2(local.x, local.z);
    m_ForwardAmount = local.z;
    const float dt = ms::engine().deltaTime();
    // For a move to the right the forward amount is 0, giving 180 * 1.57 * 0.3, about 85 degrees
    // per second.
    const float turn = ms::lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount) * m_TurnAmount * dt * 0.3f;
    transform()->setRotation(ms::angleAxis(turn, ms::kUp) * transform()->rotation());
    if (ms::Animator* a = animator()) a->setFloat("Forward", m_ForwardAmount, 0.1f, dt);
}
