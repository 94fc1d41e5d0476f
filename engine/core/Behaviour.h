#pragma once
// Behaviour: the base of every game behaviour and of the engine components that follow an
// enabled flag. Lifecycle, in order: awake (created), onEnable, start (once, before the first
// frame after it was enabled), fixedUpdate / update / lateUpdate, onDisable, onDestroy.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace ms {

class Collider;
class RigidBody;
class Scheduler;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    RigidBody* rigidbody = nullptr;    // the other side's rigid body, if any
    Vec3 point{0};
    Vec3 normal{0};
    Vec3 relativeVelocity{0};
    Transform* transform() const;
};

// Identifies a delayed call by the operation it calls, so that it can be cancelled.
struct InvokeKey {
    std::array<unsigned char, 16> bytes{};
    bool operator==(const InvokeKey&) const = default;
    template <class M> static InvokeKey of(M member) {
        static_assert(sizeof(M) <= 16);
        InvokeKey k;
        std::memcpy(k.bytes.data(), &member, sizeof(M));
        return k;
    }
};

// The frame callbacks the engine keeps a list of behaviours for.
enum class FrameCall : uint8_t { PhysicsStep, Frame, LateFrame };
inline constexpr FrameCall kFrameCalls[] = {FrameCall::PhysicsStep, FrameCall::Frame, FrameCall::LateFrame};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;

    // Runs `r` now up to its first wait. It ends when its object is deactivated or removed.
    void startRoutine(Routine r);
    void stopAllRoutines();

    // Calls `op` on this behaviour after `delay` seconds of scaled time; with a repeat rate,
    // again every `rate` seconds. Survives deactivation; ends with the object.
    template <class T> void invoke(void (T::*op)(), float delay) {
        scheduleInvoke(
            InvokeKey::of(op), [this, op] { (static_cast<T*>(this)->*op)(); }, delay, -1.0f);
    }
    template <class T> void invokeRepeating(void (T::*op)(), float delay, float rate) {
        scheduleInvoke(
            InvokeKey::of(op), [this, op] { (static_cast<T*>(this)->*op)(); }, delay, rate);
    }
    template <class T> void cancelInvoke(void (T::*op)()) { cancelInvokes(InvokeKey::of(op), true); }
    void cancelInvoke() { cancelInvokes({}, false); }
    template <class T> bool isInvoking(void (T::*op)()) const { return countInvokes(InvokeKey::of(op), true) > 0; }
    bool isInvoking() const { return countInvokes({}, false) > 0; }

protected:
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // The defaults note that they were not overridden, and the engine stops calling them: a
    // behaviour costs a frame only for the callbacks it has.
    virtual void update() { skipped_ |= callBit(FrameCall::Frame); }
    virtual void fixedUpdate() { skipped_ |= callBit(FrameCall::PhysicsStep); }
    virtual void lateUpdate() { skipped_ |= callBit(FrameCall::LateFrame); }

public:
    // Contact callbacks, delivered after each physics step.
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider*) {}
    // Stays come every step for as long as two things overlap; the default notes that it was not
    // overridden, so that the engine sends no more to this behaviour (an override does not call it).
    virtual void onTriggerStay(Collider*) {
        staysUnheard_ = true;
        ++unheardStays_;
    }
    virtual void onTriggerExit(Collider*) {}
    virtual void onParticleCollision(GameObject*) {}
    // Called by an animator that applies root motion through its behaviours; the default notes
    // that it was not overridden, so that animators call it no more.
    virtual void onAnimatorMove() { animatorMoveUnheard_ = true; }

    // False once its onTriggerStay was found to be the default.
    bool hearsTriggerStay() const { return !staysUnheard_; }
    // False once its onAnimatorMove was found to be the default.
    bool hearsAnimatorMove() const { return !animatorMoveUnheard_; }
    // Counts the behaviours found not to hear stays, for caches of who hears them.
    static uint64_t unheardStays() { return unheardStays_; }

private:
    friend class Engine;
    friend class Scheduler;
    void scheduleInvoke(InvokeKey key, std::function<void()> fn, float delay, float rate);
    void cancelInvokes(InvokeKey key, bool byKey);
    int countInvokes(InvokeKey key, bool byKey) const;
    // The scheduler of the engine that owns this behaviour's object (null when it has none).
    Scheduler* homeScheduler() const;
    Scheduler& requireScheduler(const char* what) const;

    static constexpr uint8_t callBit(FrameCall call) { return static_cast<uint8_t>(1u << static_cast<unsigned>(call)); }
    uint8_t skipped_ = 0;  // bits of the frame callbacks found not overridden
    bool enabled_ = true;
    bool started_ = false;
    bool live_ = false;  // onEnable has run without a matching onDisable
    bool startQueued_ = false;
    bool hasRoutines_ = false;          // the scheduler holds routines of this behaviour
    bool staysUnheard_ = false;         // onTriggerStay is the default
    bool animatorMoveUnheard_ = false;  // onAnimatorMove is the default
    static inline uint64_t unheardStays_ = 0;
    int slots_[3] = {-1, -1, -1};  // index in the engine's list of each FrameCall, or -1
};

}  // namespace ms
