#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace ms {

struct RoutineState {
    Routine::Handle handle;
    ObjectId owner;
    Behaviour* ownerPtr = nullptr;
    RoutineState* older = nullptr;  // the owner's other routines, while this one is alive
    RoutineState* newer = nullptr;
    bool dead = false;
    bool running = false;
};

struct Scheduler::Timed {
    double due = 0;
    uint64_t seq = 0;
    int filedFrame = 0;
    RoutineState* routine = nullptr;  // a routine waiting, or else a delayed call
    ObjectId owner;
    InvokeKey key;
    std::function<void()> fn;
    float rate = -1;
    bool cancelled = false;
};

namespace {
struct TimedLater {
    template <class T> bool operator()(const T& a, const T& b) const {
        if (a->due != b->due) return a->due > b->due;
        return a->seq > b->seq;
    }
};
void freeRoutine(RoutineState* r) {
    if (!r->dead) r->handle.destroy();
    delete r;
}
}  // namespace

// A behaviour's routines are a list through their states, its newest one kept here: a behaviour
// itself carries only a flag, which keeps the state a frame walks through small.
void Scheduler::link(RoutineState* r) {
    RoutineState*& newest = newest_[r->ownerPtr];
    r->older = newest;
    if (r->older) r->older->newer = r;
    newest = r;
    r->ownerPtr->hasRoutines_ = true;
}
void Scheduler::unlink(RoutineState* r) {
    if (r->newer) {
        r->newer->older = r->older;
    } else if (r->older) {
        newest_[r->ownerPtr] = r->older;
    } else {
        newest_.erase(r->ownerPtr);
        r->ownerPtr->hasRoutines_ = false;
    }
    if (r->older) r->older->newer = r->newer;
    r->older = r->newer = nullptr;
}

Scheduler::Scheduler(const Engine& engine) : engine_(engine) {}

Scheduler::~Scheduler() {
    for (auto& t : timed_)
        if (t->routine) freeRoutine(t->routine);
    for (auto& [r, f] : nextFrame_) freeRoutine(r);
    for (RoutineState* r : physicsWaiters_) freeRoutine(r);
}

void Scheduler::push(std::unique_ptr<Timed> t) {
    t->seq = seq_++;
    t->filedFrame = engine_.frameCount();
    timed_.push_back(std::move(t));
    std::push_heap(timed_.begin(), timed_.end(), TimedLater{});
}

// ---------------------------------------------------------------- the frame's turns

void Scheduler::resumePhysicsWaiters() {
    std::vector<RoutineState*> waiting;
    waiting.swap(physicsWaiters_);
    for (RoutineState* r : waiting) resume(r);
}

void Scheduler::runDue() {
    const double now = engine_.time();
    const int frame = engine_.frameCount();
    while (!timed_.empty()) {
        Timed* top = timed_.front().get();
        if (top->due > now + kDueEpsilon || top->filedFrame >= frame) break;
        std::pop_heap(timed_.begin(), timed_.end(), TimedLater{});
        std::unique_ptr<Timed> t = std::move(timed_.back());
        timed_.pop_back();
        if (t->routine) {
            resume(t->routine);
            continue;
        }
        if (t->cancelled || !Object::resolve(t->owner)) continue;
        auto fn = t->fn;  // the call may cancel or re-file this entry's siblings
        if (t->rate >= 0) {
            t->due += std::max(static_cast<double>(t->rate), 1e-6);
            push(std::move(t));
        }
        fn();
    }
    std::vector<std::pair<RoutineState*, int>> later;
    std::vector<std::pair<RoutineState*, int>> waiting;
    waiting.swap(nextFrame_);
    for (auto& [r, filed] : waiting) {
        if (filed >= frame) later.emplace_back(r, filed);
        else resume(r);
    }
    nextFrame_.insert(nextFrame_.begin(), later.begin(), later.end());
}

// ---------------------------------------------------------------- routines

void Scheduler::startRoutine(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    // A routine belongs to an active object: started on an inactive one, it is dropped unrun.
    if (!owner->gameObject()->activeInHierarchy()) {
        h.destroy();
        return;
    }
    auto* r = new RoutineState{h, owner->id(), owner};
    link(r);
    resume(r);
}

void Scheduler::resume(RoutineState* r) {
    if (r->dead) {
        delete r;
        return;
    }
    r->running = true;
    r->handle.promise().wait = WaitKind::None;
    r->handle.resume();
    r->running = false;
    if (r->dead || r->handle.done()) {
        if (!r->dead) unlink(r);
        r->handle.destroy();
        delete r;
        return;
    }
    file(r);
}

void Scheduler::file(RoutineState* r) {
    auto& p = r->handle.promise();
    switch (p.wait) {
        case WaitKind::Seconds: {
            auto t = std::make_unique<Timed>();
            t->due = engine_.time() + std::max(0.0, p.seconds);
            t->routine = r;
            push(std::move(t));
            break;
        }
        case WaitKind::PhysicsStep: physicsWaiters_.push_back(r); break;
        case WaitKind::NextFrame:
        case WaitKind::None: nextFrame_.emplace_back(r, engine_.frameCount()); break;
    }
}

void Scheduler::stopRoutines(Behaviour* owner) {
    if (!owner->hasRoutines_) return;
    auto it = newest_.find(owner);
    owner->hasRoutines_ = false;
    if (it == newest_.end()) return;
    RoutineState* oldest = it->second;
    newest_.erase(it);
    while (oldest->older) oldest = oldest->older;
    for (RoutineState* r = oldest; r;) {
        RoutineState* next = r->newer;
        r->older = r->newer = nullptr;
        // A suspended routine sits in exactly one queue, which frees it when it comes up.
        if (!r->running) r->handle.destroy();
        r->dead = true;
        r = next;
    }
}

// ---------------------------------------------------------------- delayed calls

void Scheduler::scheduleInvoke(Behaviour* owner, InvokeKey key, std::function<void()> fn, float delay, float rate) {
    auto t = std::make_unique<Timed>();
    t->due = engine_.time() + std::max(0.0f, std::isfinite(delay) ? delay : 0.0f);
    t->owner = owner->id();
    t->key = key;
    t->fn = std::move(fn);
    t->rate = rate;
    push(std::move(t));
}

void Scheduler::cancelInvokes(Behaviour* owner, InvokeKey key, bool byKey) {
    size_t cancelled = 0;
    for (auto& t : timed_) {
        if (!t->routine && t->owner == owner->id() && (!byKey || t->key == key)) t->cancelled = true;
        if (t->cancelled) ++cancelled;
    }
    // Cancelled calls wait for their time to be dropped; when they are most of the queue (long
    // delays scheduled and cancelled over and over), sweep them out now.
    if (cancelled > 64 && cancelled * 2 > timed_.size()) {
        std::erase_if(timed_, [](const std::unique_ptr<Timed>& t) { return t->cancelled; });
        std::make_heap(timed_.begin(), timed_.end(), TimedLater{});
    }
}

int Scheduler::countInvokes(const Behaviour* owner, InvokeKey key, bool byKey) const {
    int n = 0;
    for (auto& t : timed_)
        if (!t->routine && !t->cancelled && t->owner == owner->id() && (!byKey || t->key == key)) ++n;
    return n;
}

}  // namespace ms
