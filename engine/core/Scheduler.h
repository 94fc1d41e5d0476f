#pragma once
// Routines and delayed calls of one engine, on scaled game time.
//
// A delayed call (Behaviour::invoke) is keyed by the operation it calls, so that it can be
// cancelled; it survives deactivation and ends with its object. A routine runs at once up to its
// first wait and ends when its object is deactivated or removed. Both come due in the frame's
// "delayed calls and routines" step (Engine.h), except routines waiting for a physics step,
// which resume before each simulation step. What is filed during a frame waits for the next.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"

namespace ms {

class Engine;

// Delays arrive as floats: something due within a microsecond of now is due now, so that a 0.1 s
// delay at 50 frames a second runs on the fifth frame and not the sixth.
inline constexpr double kDueEpsilon = 1e-6;

class Scheduler {
public:
    explicit Scheduler(const Engine& engine);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // ---- routines
    // A routine started on an inactive object is dropped unrun.
    void startRoutine(Behaviour* owner, Routine routine);
    void stopRoutines(Behaviour* owner);

    // ---- delayed calls: `rate` < 0 calls once, otherwise again every `rate` seconds.
    void scheduleInvoke(Behaviour* owner, InvokeKey key, std::function<void()> fn, float delay, float rate);
    // Every call of the owner (byKey false), or those of one operation.
    void cancelInvokes(Behaviour* owner, InvokeKey key, bool byKey);
    int countInvokes(const Behaviour* owner, InvokeKey key, bool byKey) const;

    // ---- the frame's turns
    void resumePhysicsWaiters();
    void runDue();

private:
    struct Timed;
    void resume(RoutineState* r);
    void file(RoutineState* r);
    void push(std::unique_ptr<Timed> t);
    void link(RoutineState* r);
    void unlink(RoutineState* r);

    const Engine& engine_;
    std::vector<std::unique_ptr<Timed>> timed_;             // a min-heap by (due, seq)
    std::vector<std::pair<RoutineState*, int>> nextFrame_;  // routine, frame it was filed in
    std::vector<RoutineState*> physicsWaiters_;
    std::unordered_map<const Behaviour*, RoutineState*> newest_;  // each owner's newest live routine
    uint64_t seq_ = 0;
};

}  // namespace ms
