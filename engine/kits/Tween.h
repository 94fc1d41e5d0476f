#pragma once
// Tweening: scale, rotate, move and punch tweens on an object's transform, with easing, loops and
// completion callbacks.
//
//   Tween::scale(*panel, Vec3(0), 0.5f).setOnComplete([this] { close(); });
//   Tween::rotateZ(*button, -2, 1).setSpeed(35).setLoopPingPong();
//
// The tweens of an object live in a Tweener component that the first tween adds to it, so they
// end with the object and pause while it is inactive. They run on scaled game time (frozen at a
// time scale of 0) unless setUnscaled() is asked for. A tween starts from the value the
// transform has when it is created and first advances in the next frame.
//
// Loops: Once; Clamp (restart from the start, `count` passes); PingPong (there and back is one
// loop). A count of 0 or less loops for ever; a tween that loops for ever never completes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace ms {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    OutBounce,
    OutElastic,
    Punch,  // rises to the full amount, rings down and ends back at the start
};

// The curve of `ease` at t in 0..1 (0 at the start, 1 at the end; Punch is 0 at both ends).
float evaluateEase(Ease ease, float t);

enum class LoopMode { Once, Clamp, PingPong };

enum class TweenKind { Scale, Rotate, RotateBy, Move, MoveLocal, Value };

class Tweener;
struct TweenItem;

// A handle to a running tween; setters configure it and return the handle. A handle to a
// finished or cancelled tween does nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(Tweener* owner, uint32_t id);

    TweenHandle& setEase(Ease e);
    // Replaces the duration by the distance to cover divided by `unitsPerSecond` (degrees per
    // second for rotations).
    TweenHandle& setSpeed(float unitsPerSecond);
    TweenHandle& setDelay(float seconds);
    TweenHandle& setLoopOnce();
    TweenHandle& setLoopClamp(int count = 0);
    TweenHandle& setLoopPingPong(int count = 0);
    TweenHandle& setUnscaled(bool unscaled = true);
    TweenHandle& setOnComplete(std::function<void()> fn);
    // Calls the operation `op` (no argument) on `target` by name when the tween completes.
    TweenHandle& setOnComplete(Object& target, const std::string& op);
    // Also call the completion at the end of every pass of a looping tween.
    TweenHandle& setOnCompleteOnRepeat(bool onRepeat = true);
    TweenHandle& setOnUpdate(std::function<void(float)> fn);

    bool active() const;
    void cancel();
    uint32_t id() const { return id_; }

private:
    TweenItem* item() const;
    Ref<Tweener> owner_;
    uint32_t id_ = 0;
};

struct Tween {
    static TweenHandle scale(GameObject& go, const Vec3& to, float duration);
    static TweenHandle scaleX(GameObject& go, float to, float duration);
    static TweenHandle scaleY(GameObject& go, float to, float duration);
    // To local Euler angles (degrees), each axis along its shorter way round.
    static TweenHandle rotate(GameObject& go, const Vec3& toEuler, float duration);
    static TweenHandle rotateZ(GameObject& go, float toDegrees, float duration);
    // By an angle about a local axis (degrees); with setSpeed, at that many degrees per second.
    static TweenHandle rotateAround(GameObject& go, const Vec3& axis, float degrees, float duration);
    static TweenHandle move(GameObject& go, const Vec3& toWorld, float duration);
    static TweenHandle moveLocal(GameObject& go, const Vec3& toLocal, float duration);
    // Punches swing by `amount` away from the present value and settle back on it.
    static TweenHandle punchScale(GameObject& go, const Vec3& amount, float duration);
    static TweenHandle punchPosition(GameObject& go, const Vec3& amount, float duration);
    static TweenHandle punchRotation(GameObject& go, const Vec3& eulerAmount, float duration);
    // A number from `from` to `to`, handed to `onValue` each frame.
    static TweenHandle value(GameObject& go, float from, float to, float duration, std::function<void(float)> onValue);

    // Ends every tween of the object (without their completions unless asked).
    static int cancel(GameObject& go, bool callComplete = false);
    static bool isTweening(const GameObject& go);
};

// One tween's state, kept by its object's Tweener.
struct TweenItem {
    uint32_t id = 0;
    TweenKind kind = TweenKind::Scale;
    Vec3 from{0}, to{0};
    Vec3 axis{0, 0, 1};
    Quat baseRotation{1, 0, 0, 0};  // RotateBy
    float duration = 0;
    float delay = 0;
    float elapsed = 0;  // in the current pass
    Ease ease = Ease::Linear;
    LoopMode loop = LoopMode::Once;
    int loopCount = 0;  // passes (Clamp) or round trips (PingPong); <= 0 for ever
    int passesDone = 0;
    bool backwards = false;  // ping-pong return leg
    bool unscaled = false;
    bool completeOnRepeat = false;
    bool dead = false;
    int createdFrame = -1;  // it does not advance in the frame that made it
    float speed = 0;        // > 0: duration comes from the distance
    std::function<void()> onComplete;
    std::function<void(float)> onUpdate;
};

// Runs the tweens of its object. Added by the first tween; not meant to be set up by hand.
class Tweener final : public Behaviour {
public:
    uint32_t add(TweenItem item);
    TweenItem* find(uint32_t id);
    int cancelAll(bool callComplete);
    bool busy() const;
    int count() const;

protected:
    void update() override;

private:
    void apply(TweenItem& it, float eased);
    void finish(TweenItem& it);
    std::vector<TweenItem> items_;
    uint32_t next_ = 1;
};

}  // namespace ms
