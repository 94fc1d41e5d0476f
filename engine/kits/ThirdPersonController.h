#pragma once
// The character kit: the robot's third-person walk, turn and jump from the virtual stick.
//
// Each frame the stick ("Horizontal", "Vertical"; relative to the main camera's heading when
// cameraRelative) becomes a wish to move; the character turns towards it (faster when walking
// than when standing) and walks along its own facing by the forward part, through the
// CharacterController on its object. "Jump" (a virtual button) jumps while grounded; gravity
// pulls while airborne. Other code may drive it with Move() instead of the stick.
//
// Animator parameters it sets, when the animator has them (on the object or a child):
//   "Forward"  float 0..1   forward amount, damped over 0.1 s
//   "Turn"     float -1..1  turn amount (radians of the turn wish, held to -1..1), damped
//   "OnGround" bool         standing on something
//   "Jump"     float        vertical speed in m/s while airborne (0 on the ground)
#include <string>

#include "engine/core/Behaviour.h"

namespace ms {

class Animator;
class CharacterController;

class ThirdPersonController final : public Behaviour {
public:
    float moveSpeed = 5;              // m/s at full forward amount
    float movingTurnSpeed = 360;      // degrees per second at full forward amount
    float stationaryTurnSpeed = 180;  // degrees per second standing
    float jumpSpeed = 7;              // m/s upwards
    float gravityMultiplier = 2;
    float groundStick = 2;  // m/s downwards kept on the ground, so slopes do not launch it
    bool cameraRelative = true;
    bool useStick = true;  // read the virtual input; off while something else drives it
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string jumpButton = "Jump";

    // One frame's wish in world space (|move| <= 1 after clamping) and a jump request; used
    // instead of the stick for that frame.
    void Move(const Vec3& move, bool jump);
    void Jump() { jumpRequest_ = true; }

    float forwardAmount() const { return forward_; }
    float turnAmount() const { return turn_; }
    bool grounded() const;
    float verticalSpeed() const { return vy_; }

protected:
    void awake() override;
    void update() override;

private:
    void setParam(const char* name, float v, bool damped);
    Vec3 stickWish() const;
    Ref<Animator> animatorRef_;
    Ref<CharacterController> controller_;
    Vec3 wish_{0};
    bool hasWish_ = false;
    bool jumpRequest_ = false;
    float forward_ = 0, turn_ = 0, vy_ = 0;
};

}  // namespace ms
