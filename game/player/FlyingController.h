#pragma once
// Flight for a character that normally walks: a button takes off and lands in turn, the
// altitude slider raises and lowers it while it flies.
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

class FlyingController : public ms::Behaviour {
public:
    float flyingUpSpeed = 1;  // per second: how far each step closes on its target height
    bool fly = false;
    bool StartFlight = true;                // the next flying step still has to lift off
    bool FlightDetectionCollision = false;  // set at the first lift, never cleared
    ms::Ref<ms::Button> flyingButton, LandingButton;
    ms::Ref<ms::GameObject> MovementStick;
    ms::Ref<ms::GameObject> FightControls;
    ms::Ref<ms::Slider> AltitudeSlider;  // negative lowers, positive raises
    ms::Ref<ms::BoxCollider> HeightDetector;

    void Flying();
    void ChangeFlightHeight();
    void RevertSliderValue();
    void FlightStartOff();
    void Retake() {}
    // Steering from a move vector in world space; nothing in the game calls it today.
    void Move(ms::Vec3 move, float horizontal);

    bool takesOffNext() const { return flipFlop; }
    float turnAmount() const { return m_TurnAmount; }
    float forwardAmount() const { return m_ForwardAmount; }

    void onCollisionEnter(const ms::Collision& c) override;
    void onCollisionExit(const ms::Collision& c) override;
    void onAnimatorMove() override;

protected:
    void awake() override;
    void fixedUpdate() override;

private:
    float m_MovingTurnSpeed = 360;
    float m_StationaryTurnSpeed = 180;
    float m_MoveSpeedMultiplier = 1;
    bool flipFlop = true;
    float m_TurnAmount = 0, m_ForwardAmount = 0;
    ms::Animator* animator() const;
    ms::RigidBody* body() const;
    void setHeight(float y);
};
