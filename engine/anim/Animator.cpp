/*
 * Runs animator state machines: Animation::animate goes through the live animators and calls step,
 * which for each layer takes at most one transition, enters its target state and advances the
 * clip, calling the events it passes. bind() sizes the parameter and layer state to the current
 * controller, and methods called from outside run it, directly or through param(), before they use
 * an index. Events and onAnimatorMove call behaviours that may change the state, swap the
 * controller or destroy the animator. After such calls the code checks the object's id,
 * generation_ or the controller before it goes on.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace ms {

namespace {
// More passes than this in one step are skipped without events (a huge frame, a tiny clip).
constexpr int kMaxPassesPerStep = 64;

const char* typeName(ParamType t) {
    switch (t) {
        case ParamType::Bool: return "bool";
        case ParamType::Float: return "float";
        case ParamType::Int: return "int";
        case ParamType::Trigger: return "trigger";
    }
    return "?";
}

}  // namespace

const std::vector<Animator*>& Animator::all() { return liveObjects<Animator>(); }

void Animator::awake() { bind(); }

void Animator::onEnable() {
    // The controller may have been replaced while the animator was off; with the same one bind
    // does nothing and the state carries on.
    bind();
    listLive(this);
}

void Animator::onDisable() { unlistLive(this); }

void Animator::bind() {
    // Only the pointer is compared, so parameters or layers added to a controller already bound
    // are not picked up.
    if (bound_ == controller.get()) return;
    bound_ = controller.get();
    params_.clear();
    layers_.clear();
    // An advance() further up the call stack may hold references into the layers just cleared; the
    // new number makes it stop before it uses them.
    ++generation_;
    if (!bound_) return;
    // Kept in the controller's order, so an index from findParameter fits params_ too.
    for (auto& p : bound_->parameters) params_.push_back({p.defaultValue, 0});
    for (size_t i = 0; i < bound_->layers.size(); ++i) {
        LayerState ls;
        // The base layer has full weight whatever the controller says.
        ls.weight = i == 0 ? 1.0f : bound_->layers[i].weight;
        layers_.push_back(ls);
        // enter() writes into layers_, so the layer has to be in the list first.
        enter(static_cast<int>(i), bound_->layers[i].defaultState, 0);
    }
}

// Gives the parameter's index, or -1 after logging the problem. A trigger is accepted where a bool
// is wanted, but not the reverse. `what` is part of the key in warned_, so setFloat and getFloat
// with the same bad name write one line each.
int Animator::param(const std::string& name, ParamType want, const char* what) const {
    // The const getters also have to notice a new controller, so the state is rebuilt behind the
    // const.
    const_cast<Animator*>(this)->bind();
    int i = bound_ ? bound_->findParameter(name) : -1;
    std::string problem;
    if (i < 0) problem = "parameter '" + name + "' does not exist";
    else if (ParamType have = bound_->parameters[static_cast<size_t>(i)].type;
             have != want && !(want == ParamType::Bool && have == ParamType::Trigger))
        problem = "parameter '" + name + "' is a " + typeName(bound_->parameters[static_cast<size_t>(i)].type) +
                  ", not a " + typeName(want);
    if (problem.empty()) return i;
    // Once per animator and problem: a behaviour setting a missing parameter every frame writes one line.
    if (warned_.insert(std::string(what) + ":" + name).second && Engine::exists())
        Engine::current().log("Animator on '" + gameObject()->name() + "': " + what + ": " + problem);
    return -1;
}

void Animator::setBool(const std::string& name, bool v) {
    if (int i = param(name, ParamType::Bool, "setBool"); i >= 0) params_[static_cast<size_t>(i)].value = v ? 1.f : 0.f;
}
void Animator::setFloat(const std::string& name, float v) {
    // NaN and infinity are dropped before the lookup, and the old value stays.
    if (!std::isfinite(v)) return;
    if (int i = param(name, ParamType::Float, "setFloat"); i >= 0) {
        params_[static_cast<size_t>(i)].value = v;
        // A damped set that follows starts from rest.
        params_[static_cast<size_t>(i)].velocity = 0;
    }
}
void Animator::setFloat(const std::string& name, float target, float dampTime, float dt) {
    if (!std::isfinite(target) || !std::isfinite(dampTime) || !std::isfinite(dt)) return;
    int i = param(name, ParamType::Float, "setFloat");
    if (i < 0) return;
    Param& p = params_[static_cast<size_t>(i)];
    // Comes after the lookup, so a wrong name is reported even when no time has passed.
    if (dt <= 0) return;
    if (dampTime <= 0) {
        p.value = target;
        p.velocity = 0;
        return;
    }
    // A critically damped spring towards the target.
    float omega = 2.0f / dampTime;
    // decay comes close to exp(-x) without calling it. With dampTime 0.5 and dt 0.1, omega is 4, x
    // is 0.4 and decay about 0.670. From value 0 at rest towards 1, change is -1 and temp -0.4, so
    // out is 1 - 1.4 x 0.670, about 0.06, and the velocity about 1.07.
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = p.value - target;
    float temp = (p.velocity + omega * change) * dt;
    p.velocity = (p.velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Both sides are true when a rise went past the target, and both false when a fall reached or
    // passed it. A rise from 0 towards 1 that comes out at 1.02 is set to 1.
    if ((target - p.value > 0) == (out > target)) {  // no overshoot
        out = target;
        p.velocity = 0;
    }
    p.value = out;
}
// Values of every kind are stored as floats, which hold whole numbers exactly up to 16,777,216.
void Animator::setInteger(const std::string& name, int v) {
    if (int i = param(name, ParamType::Int, "setInteger"); i >= 0)
        params_[static_cast<size_t>(i)].value = static_cast<float>(v);
}
void Animator::setTrigger(const std::string& name) {
    if (int i = param(name, ParamType::Trigger, "setTrigger"); i >= 0) params_[static_cast<size_t>(i)].value = 1;
}
void Animator::resetTrigger(const std::string& name) {
    if (int i = param(name, ParamType::Trigger, "resetTrigger"); i >= 0) params_[static_cast<size_t>(i)].value = 0;
}
bool Animator::getBool(const std::string& name) const {
    int i = param(name, ParamType::Bool, "getBool");
    return i >= 0 && params_[static_cast<size_t>(i)].value != 0;
}
float Animator::getFloat(const std::string& name) const {
    int i = param(name, ParamType::Float, "getFloat");
    return i >= 0 ? params_[static_cast<size_t>(i)].value : 0.0f;
}
int Animator::getInteger(const std::string& name) const {
    int i = param(name, ParamType::Int, "getInteger");
    return i >= 0 ? static_cast<int>(params_[static_cast<size_t>(i)].value) : 0;
}
// Unlike the getters, this logs nothing for a missing name and accepts a parameter of any kind.
bool Animator::hasParameter(const std::string& name) const {
    const_cast<Animator*>(this)->bind();
    return bound_ && bound_->findParameter(name) >= 0;
}

int Animator::layerCount() const {
    const_cast<Animator*>(this)->bind();
    return static_cast<int>(layers_.size());
}

void Animator::setLayerWeight(int layer, float w) {
    bind();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        if (Engine::exists())
            Engine::current().log("Animator on '" + gameObject()->name() + "': setLayerWeight: no layer " +
                                  std::to_string(layer));
        return;
    }
    // Layer 0 keeps its weight of 1. NaN is dropped, since comparisons cannot bring it into range.
    if (layer == 0 || std::isnan(w)) return;
    layers_[static_cast<size_t>(layer)].weight = clamp01(w);
}

float Animator::getLayerWeight(int layer) const {
    const_cast<Animator*>(this)->bind();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
    return layers_[static_cast<size_t>(layer)].weight;
}

// Expects valid indices and a finite `normalized` that is not negative; play() sees to this for
// its callers.
void Animator::enter(int layer, int state, float normalized) {
    LayerState& L = layers_[static_cast<size_t>(layer)];
    const AnimState& s = bound_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    L.state = state;
    L.passes = 0;
    L.time = 0;
    L.eventsAtStartDone = false;
    if (normalized > 0 && s.length > 0) {
        float t = normalized * s.length;
        if (s.loop) {
            // With a length of 2 s, 2.25 gives t = 4.5, so 2 passes and 0.5 s into the third. A
            // clip that does not loop would stop at its end, 2 s.
            L.passes = static_cast<int>(std::floor(normalized));
            L.time = t - static_cast<float>(L.passes) * s.length;
        } else {
            L.time = std::min(t, s.length);
        }
    }
    // Bumped even when the same state is entered again, so an event that restarts its own state
    // also ends the running event loop.
    ++generation_;
}

void Animator::play(const std::string& stateName, int layer, float normalized) {
    bind();
    if (!bound_ || layer < 0 || layer >= static_cast<int>(layers_.size())) {
        if (Engine::exists())
            Engine::current().log("Animator on '" + gameObject()->name() + "': play: no layer " +
                                  std::to_string(layer));
        return;
    }
    int s = bound_->layers[static_cast<size_t>(layer)].findState(stateName);
    if (s < 0) {
        if (Engine::exists())
            Engine::current().log("Animator on '" + gameObject()->name() + "': play: no state '" + stateName +
                                  "' in layer " + std::to_string(layer));
        return;
    }
    // A negative or non-finite start becomes 0. Events before the start point are not called, as
    // advance() begins at the layer's time.
    enter(layer, s, std::isfinite(normalized) ? std::max(0.0f, normalized) : 0.0f);
}

const std::string& Animator::currentStateName(int layer) const {
    // The result is a reference, so the empty name has to outlive the call.
    static const std::string none;
    const_cast<Animator*>(this)->bind();
    if (!bound_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return none;
    return bound_->layers[static_cast<size_t>(layer)]
        .states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].state)]
        .name;
}

bool Animator::isInState(const std::string& name, int layer) const {
    // Without the first test an empty name would match a layer that is not there.
    return !name.empty() && currentStateName(layer) == name;
}

float Animator::normalizedTime(int layer) const {
    const_cast<Animator*>(this)->bind();
    if (!bound_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
    const LayerState& L = layers_[static_cast<size_t>(layer)];
    const AnimState& s = bound_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(L.state)];
    // A clip without length counts as finished once its events have been called, so an exit time
    // of up to 1 can be met from the next step on.
    if (s.length <= 0) return L.eventsAtStartDone ? 1.0f : 0.0f;
    return (static_cast<float>(L.passes) * s.length + L.time) / s.length;
}

// All conditions have to hold. An empty list holds too, which leaves the transition to its exit
// time, if it has one.
bool Animator::conditionsHold(const AnimTransition& t) const {
    for (auto& c : t.conditions) {
        float v = params_[static_cast<size_t>(c.parameter)].value;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v != 0; break;
            case ConditionMode::IfNot: ok = v == 0; break;
            case ConditionMode::Greater: ok = v > c.threshold; break;
            case ConditionMode::Less: ok = v < c.threshold; break;
            case ConditionMode::Equals: ok = v == c.threshold; break;
            case ConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Calls one event on the object's behaviours. False means that the animator is destroyed, disabled
// or inactive, and the caller has to stop.
bool Animator::fire(const AnimEvent& e) {
    // Taken before the call, because a receiver may destroy this animator and its members could
    // then not be read.
    ObjectId self = id();
    GameObject* go = gameObject();
    int n = 0;
    try {
        n = sendMessage(*go, e.function, e.arg);
    } catch (const ReflectError& err) {
        if (Engine::exists()) Engine::current().log("Animation event '" + e.function + "': " + err.what());
        // A call that failed still had a receiver, so the line about a missing one is not written
        // as well.
        n = 1;
    }
    if (!Object::resolve(self)) return false;
    if (n == 0 && warned_.insert("event:" + e.function).second && Engine::exists())
        Engine::current().log("Animation event '" + e.function + "' on '" + go->name() + "' has no receiver");
    return isActiveAndEnabled();
}

void Animator::advance(int layer, float dt) {
    LayerState& L = layers_[static_cast<size_t>(layer)];
    const AnimState& s = bound_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(L.state)];
    // Time moves on in a layer without weight, but its events stay silent.
    bool events = layer == 0 || L.weight > 0;
    uint64_t gen = generation_;
    // Calls events with times in [from, to), or [from, to] when `closed`; false when a call
    // changed the state or removed the animator.
    auto fireRange = [&](float from, float to, bool closed) {
        if (!events) return true;
        for (size_t i = 0; i < s.events.size(); ++i) {
            float et = s.events[i].time;
            // Leaving out the end keeps an event from being called twice: one at 0.4 is skipped by
            // the step from 0.2 to 0.4 and called by the one from 0.4 to 0.6.
            if (et < from || et > to || (!closed && et == to)) continue;
            // fire() is asked first, since generation_ may not be read once the animator is gone.
            if (!fire(s.events[i]) || generation_ != gen) return false;
        }
        return true;
    };
    if (s.length <= 0) {
        if (!L.eventsAtStartDone) {
            // Set before the events: one that calls play() clears the flag through enter(), and
            // setting it afterwards would undo that.
            L.eventsAtStartDone = true;
            fireRange(0, 0, true);
        }
        return;
    }
    float d = dt * s.speed;
    // Clips do not run backwards; a state speed of zero or less holds the clip where it is.
    if (d <= 0) return;
    float t0 = L.time, t1 = L.time + d;
    if (!s.loop) {
        if (t0 >= s.length) return;
        // Stored before the events, so a receiver reads the new time and a play() from it is not
        // overwritten. The range is closed on reaching the end, so an event exactly there is
        // called.
        L.time = std::min(t1, s.length);
        fireRange(t0, L.time, t1 >= s.length);
        return;
    }
    int passes = 0;
    // With length 1, time 0.75 and d = 1.5, t1 is 2.25: events in [0.75, 1] are called, then those
    // in [0, 1], and after the loop those in [0, 0.25). passes grows by 2.
    while (t1 >= s.length) {
        if (++passes > kMaxPassesPerStep) {
            // Drops the remaining whole passes at once but counts them: 36.5 lengths left become
            // 36 passes and half a clip, whose events are still called.
            int skip = static_cast<int>(std::floor(t1 / s.length));
            L.passes += skip;
            t1 -= static_cast<float>(skip) * s.length;
            t0 = 0;
            break;
        }
        L.time = 0;
        ++L.passes;
        // After false, L may refer to a layer that bind() has cleared, so nothing more is written
        // to it.
        if (!fireRange(t0, s.length, true)) return;
        t0 = 0;
        t1 -= s.length;
    }
    L.time = t1;
    fireRange(t0, t1, false);
}

void Animator::step(float dt) {
    bind();
    // Cleared before the early return, so a step without a controller reports no motion.
    deltaPosition_ = {0, 0, 0};
    deltaRotation_ = {1, 0, 0, 0};
    if (!bound_ || !(dt > 0)) return;
    // A negative or non-finite speed counts as 0: transitions are still tested, but the clips
    // stand still.
    float d = dt * std::max(0.0f, std::isfinite(speed) ? speed : 0.0f);
    ObjectId self = id();
    for (size_t li = 0; li < layers_.size(); ++li) {
        // Fetched again for each layer, since an event of the previous one may have bound another
        // controller.
        const AnimLayer& layer = bound_->layers[li];
        LayerState& L = layers_[li];
        for (const AnimTransition& t : layer.transitions) {
            // A negative `from` matches any state; the next test keeps such a transition from
            // re-entering its target unless that is allowed.
            if (t.from >= 0 && t.from != L.state) continue;
            if (t.from < 0 && t.to == L.state && !t.canTransitionToSelf) continue;
            if (t.exitTime && normalizedTime(static_cast<int>(li)) < *t.exitTime) continue;
            if (!conditionsHold(t)) continue;
            // Every trigger the transition tested is reset, so layers further on in this step no
            // longer see it set.
            for (auto& c : t.conditions)
                if (bound_->parameters[static_cast<size_t>(c.parameter)].type == ParamType::Trigger)
                    params_[static_cast<size_t>(c.parameter)].value = 0;
            // One transition per layer and step. The new state starts at 0 and is advanced by this
            // step's full time below.
            enter(static_cast<int>(li), t.to, 0);
            break;
        }
        // Root motion comes from the base layer alone, and before its events, so they can read it.
        // With dt 0.02, speed 1.5, state speed 1 and 2 units a second, the move is 0.06 units,
        // turned by the object's rotation.
        if (li == 0) {
            const AnimState& s = layer.states[static_cast<size_t>(L.state)];
            float sd = d * s.speed;
            Quat rot = transform()->rotation();
            deltaPosition_ = rot * (s.rootVelocity * sd);
            // Most states do not turn: no angle is worked out for them (the zero keeps its sign,
            // as the rotation of a zero angle would).
            const float turn = s.rootTurn * sd;
            deltaRotation_ = turn != 0            ? angleAxis(turn, kUp)
                             : std::signbit(turn) ? Quat(1, -0.0f, -0.0f, -0.0f)
                                                  : Quat(1, 0, 0, 0);
        }
        advance(static_cast<int>(li), d);
        // The id is tested first, as the other two tests read members. Leaving here also skips the
        // root motion and the onAnimatorMove calls.
        if (!Object::resolve(self) || !isActiveAndEnabled() || bound_ != controller.get()) return;
    }
    if (applyRootMotion) {
        Transform* tr = transform();
        tr->setPosition(tr->position() + deltaPosition_);
        // Multiplied on the right, so the turn is about the object's own up axis.
        tr->setRotation(tr->rotation() * deltaRotation_);
    }
    // The behaviours as they are now: one that a call adds waits for the next step. The list is
    // borrowed from the animator so that a step allocates nothing. Those found to have only the
    // default onAnimatorMove are left out.
    std::vector<Ref<Behaviour>> bs = std::move(moveTargets_);
    bs.clear();
    for (auto& c : gameObject()->components())
        if (Behaviour* b = c->as<Behaviour>(); b && b != this && !b->isDestroyed() && b->hearsAnimatorMove())
            bs.emplace_back(b);
    for (auto& r : bs)
        if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) b->onAnimatorMove();
    // The list is a local during the calls, so it outlives an animator destroyed in one of them;
    // it is handed back only if the animator is still there.
    if (Object::resolve(self)) moveTargets_ = std::move(bs);
}

MS_REFLECT(Animator, Behaviour) {
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed);
    t.field("applyRootMotion", &Animator::applyRootMotion);
    t.op("setTrigger", &Animator::setTrigger);
    t.op("resetTrigger", &Animator::resetTrigger);
}

// ---------------------------------------------------------------- module

Animation& Animation::of(Engine& e) { return e.requireModule<Animation>("animation"); }

void Animation::animate(float dt) {
    if (!(dt > 0)) return;  // a frozen game: no clip moves, no event fires
    auto& live = liveObjects<Animator>();
    // A copy, since a step may switch animators off; kept between frames so that it allocates once.
    std::vector<Ref<Animator>> list = std::move(stepping_);
    // An animator enabled during the pass is not in the copy and waits for the next frame.
    list.assign(live.begin(), live.end());
    for (auto& r : list)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->step(dt);
    stepping_ = std::move(list);
}

}  // namespace ms
