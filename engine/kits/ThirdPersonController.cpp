/*
 * Turns a movement wish, from Move() or the stick, into rotation, walking, jumping and animator
 * parameters once per frame. The wish is brought into the character's local space, where its angle
 * drives the turn and its forward part drives the walk. Vertical speed lives in vy_ across frames
 * and is combined with the walk into a single controller move. The ground state is read again
 * after that move, so the animator gets this frame's result.
 */
#include "engine/kits/ThirdPersonController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace ms {

MS_REFLECT(ThirdPersonController, Behaviour) {
    t.field("moveSpeed", &ThirdPersonController::moveSpeed);
    t.field("movingTurnSpeed", &ThirdPersonController::movingTurnSpeed);
    t.field("stationaryTurnSpeed", &ThirdPersonController::stationaryTurnSpeed);
    t.field("jumpSpeed", &ThirdPersonController::jumpSpeed);
    t.field("gravityMultiplier", &ThirdPersonController::gravityMultiplier);
    t.field("groundStick", &ThirdPersonController::groundStick);
    t.field("cameraRelative", &ThirdPersonController::cameraRelative);
    t.field("useStick", &ThirdPersonController::useStick);
    t.field("horizontalAxis", &ThirdPersonController::horizontalAxis);
    t.field("verticalAxis", &ThirdPersonController::verticalAxis);
    t.field("jumpButton", &ThirdPersonController::jumpButton);
    t.op("Jump", &ThirdPersonController::Jump);
}

void ThirdPersonController::awake() {
    controller_ = getComponent<CharacterController>();
    animatorRef_ = gameObject()->getComponentInChildren<Animator>(true);
}

bool ThirdPersonController::grounded() const {
    CharacterController* c = controller_.get();
    return c && c->isGrounded();
}

// The last wish before the next update wins, but a jump asked for by any call is kept.
void ThirdPersonController::Move(const Vec3& move, bool jump) {
    wish_ = move;
    hasWish_ = true;
    jumpRequest_ = jumpRequest_ || jump;
}

Vec3 ThirdPersonController::stickWish() const {
    float h = VirtualInput::getAxis(horizontalAxis);
    float v = VirtualInput::getAxis(verticalAxis);
    Vec3 fwd = kForward, right = kRight;
    if (cameraRelative) {
        if (Camera* cam = Camera::main()) {
            Vec3 f = cam->transform()->forward();
            f.y = 0;
            // A camera looking straight up or down has no usable heading once flattened, so the
            // world axes stay in use.
            if (glm::length(f) > 1e-4f) {
                fwd = glm::normalize(f);
                right = glm::cross(kUp, fwd);  // left-handed: up x forward is right
            }
        }
    }
    return fwd * v + right * h;
}

// Does nothing when the animator, its controller or the parameter is missing, so one script serves
// differing animators.
void ThirdPersonController::setParam(const char* name, float v, bool damped) {
    Animator* a = animatorRef_.get();
    if (!a || !a->controller || !a->hasParameter(name)) return;
    if (damped) a->setFloat(name, v, 0.1f, deltaTime());
    else a->setFloat(name, v);
}

void ThirdPersonController::update() {
    // Components added after this one (code that builds the robot piece by piece) are found late.
    if (!controller_) controller_ = getComponent<CharacterController>();
    if (!animatorRef_) animatorRef_ = gameObject()->getComponentInChildren<Animator>(true);
    float dt = deltaTime();
    Vec3 wish{0};
    bool jump = jumpRequest_;
    // A wish from Move() shuts out both stick and jump button for this frame, while Jump() alone
    // leaves the stick working.
    if (hasWish_) wish = wish_;
    else if (useStick) {
        wish = stickWish();
        jump = jump || VirtualInput::getButtonDown(jumpButton);
    }
    // Requests last one update. Drivers must call Move() each frame to keep walking, and a jump
    // asked for in mid-air is dropped, not saved for landing.
    hasWish_ = false;
    jumpRequest_ = false;
    wish.y = 0;
    // Only long wishes are shortened: a diagonal is no faster than straight ahead, and a
    // half-pushed stick still walks slowly.
    if (glm::length(wish) > 1) wish = glm::normalize(wish);

    Transform* tr = transform();
    Vec3 local = tr->inverseTransformDirection(wish);
    turn_ = std::atan2(local.x, local.z);
    // A wish behind the character gives 0, so it turns on the spot before it walks.
    forward_ = std::max(0.0f, local.z);
    // Without a wish the angle would come from rounding noise, so it is forced to zero.
    if (glm::length(wish) < 1e-4f) turn_ = 0;
    // With the defaults, forward 0.5 gives 270 degrees per second.
    float turnSpeed = stationaryTurnSpeed + (movingTurnSpeed - stationaryTurnSpeed) * forward_;
    // Turning never overshoots the wished heading.
    float maxTurn = turnSpeed * dt;
    float turnDegrees = std::clamp(glm::degrees(turn_), -maxTurn, maxTurn);
    if (dt > 0 && turnDegrees != 0) tr->rotate(kUp, turnDegrees, Space::World);

    CharacterController* cc = controller_.get();
    bool onGround = cc && cc->isGrounded();
    float g = -9.81f;
    if (PhysicsWorld* w = PhysicsWorld::current()) g = w->gravity().y;
    if (onGround) {
        // Jumping replaces the small downward speed that otherwise holds the character to the
        // ground.
        vy_ = jump ? jumpSpeed : -groundStick;
        if (jump) onGround = false;
    } else {
        // With the default multiplier and gravity of -9.81, a 0.02 s frame takes off about 0.39
        // m/s.
        vy_ += g * gravityMultiplier * dt;
    }
    // Uses the facing after the turn above, so the character walks where it now points.
    Vec3 motion = tr->forward() * (forward_ * moveSpeed) + Vec3(0, vy_, 0);
    if (cc && dt > 0) {
        cc->move(motion * dt);
        // Landing clears the built-up fall speed. The sign test spares a jump that still touches
        // the ground on its first frame.
        if (cc->isGrounded() && vy_ < 0) vy_ = -groundStick;
        onGround = cc->isGrounded();
    } else if (!cc && dt > 0) {
        // Without a controller there is no ground to detect, so only the horizontal part is
        // applied and the height stays.
        tr->setPosition(tr->position() + Vec3(motion.x, 0, motion.z) * dt);
    }

    setParam("Forward", forward_, true);
    setParam("Turn", std::clamp(turn_, -1.0f, 1.0f), true);
    if (Animator* a = animatorRef_.get(); a && a->controller && a->hasParameter("OnGround"))
        a->setBool("OnGround", onGround);
    setParam("Jump", onGround ? 0.0f : vy_, false);
}

}  // namespace ms
