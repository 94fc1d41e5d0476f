/*
 * Animates transforms and plain numbers over time. A starter function packs the present value and
 * the target into a TweenItem and gives it to the object's Tweener, adding that component on first
 * use; the caller gets a handle that finds the item again by id whenever it configures it. Each
 * frame, update advances the elapsed time, turns it into an eased fraction and has apply write the
 * result to the transform. Ending a tween only sets its dead flag; the sweep at the end of update
 * removes it, so callbacks may start or cancel tweens while the list is being walked.
 */
#include "engine/kits/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(Tweener, Behaviour) {}

// ---------------------------------------------------------------- easing

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas that meet at height 1. As 2.75² = 7.5625, the first reaches 1 at t = 1/2.75; the
// others dip to 0.75, 0.9375 and 0.984375 at their middles. Each subtraction moves t to the middle
// of its arc: at t = 1.5/2.75 the second arc gives exactly 0.75. Changing one constant alone opens
// a jump between the arcs.
float outBounce(float t) {
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}
}  // namespace

// Only the input is clamped. InBack, OutBack, OutElastic and Punch return values outside 0..1, and
// apply extrapolates with them, so the result must not be clamped.
float evaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float c1 = 1.70158f, c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        // Dips below the start first: at t = 0.5 it gives 0.338 - 0.425 = -0.088. OutBack mirrors
        // this and passes the target, with 1.088 at the same t.
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::OutBounce: return outBounce(t);
        case Ease::OutElastic:
            // Overshoots and settles: 2^(-10t) sin((10t - 0.75) 2π/3) + 1.
            if (t <= 0) return 0;
            // Without this the formula would end at about 1.0005 and the tween would stop just
            // beside its target.
            if (t >= 1) return 1;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::Punch:
            // Two and a half swings that die away linearly: full swing first, at rest at the end.
            if (t <= 0 || t >= 1) return 0;
            // Crests where the sine does: 0.9 at t = 0.1, then -0.7 at t = 0.3 on the other side
            // of the start value.
            return std::sin(t * kPi * 5) * (1 - t);
    }
    // Reached only by a value that has no case above; it then acts as Linear.
    return t;
}

// ---------------------------------------------------------------- Tweener

uint32_t Tweener::add(TweenItem item) {
    item.id = next_++;
    item.createdFrame = engine().frameCount();
    items_.push_back(std::move(item));
    return items_.back().id;
}

// Dead items are hidden although they stay in the list until the next sweep. The pointer is good
// only until the list grows or is swept, so look it up anew instead of keeping it.
TweenItem* Tweener::find(uint32_t id) {
    for (auto& it : items_)
        if (it.id == id && !it.dead) return &it;
    return nullptr;
}

bool Tweener::busy() const {
    return std::any_of(items_.begin(), items_.end(), [](const TweenItem& i) { return !i.dead; });
}

int Tweener::count() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const TweenItem& i) { return !i.dead; }));
}

// Marks all tweens dead before it runs any completion. The callbacks are copied out first, as they
// may start tweens on this object and move the items; tweens they start are not cancelled. Returns
// how many were still live.
int Tweener::cancelAll(bool callComplete) {
    std::vector<std::function<void()>> calls;
    int n = 0;
    for (auto& it : items_) {
        if (it.dead) continue;
        it.dead = true;
        ++n;
        if (callComplete && it.onComplete) calls.push_back(it.onComplete);
    }
    for (auto& c : calls) c();
    return n;
}

// Computes from the stored start value and not from the present one, so rounding does not build up
// over frames. Each kind writes its whole property: with two Scale tweens on one object, the later
// in the list wins.
void Tweener::apply(TweenItem& it, float e) {
    Transform* tr = transform();
    switch (it.kind) {
        case TweenKind::Scale: tr->setLocalScale(it.from + (it.to - it.from) * e); break;
        case TweenKind::Rotate: tr->setLocalEulerAngles(it.from + (it.to - it.from) * e); break;
        // The turn is multiplied on the right of the starting rotation, which makes the axis a
        // local one. to.x holds the angle.
        case TweenKind::RotateBy: tr->setLocalRotation(it.baseRotation * angleAxis(it.to.x * e, it.axis)); break;
        case TweenKind::Move: tr->setPosition(it.from + (it.to - it.from) * e); break;
        case TweenKind::MoveLocal: tr->setLocalPosition(it.from + (it.to - it.from) * e); break;
        case TweenKind::Value: break;
    }
    if (it.onUpdate) {
        // Called through a copy, since the hook may add a tween and so move the item that holds
        // it.
        auto fn = it.onUpdate;
        // A Value tween reports the number itself, such as 12.5 for 10 to 20 at e = 0.25; the
        // other kinds report the eased fraction.
        fn(it.kind == TweenKind::Value ? it.from.x + (it.to.x - it.from.x) * e : e);
    }
}

void Tweener::update() {
    const float scaled = engine().deltaTime(), unscaled = engine().unscaledDeltaTime();
    const int frame = engine().frameCount();
    // Indices, not references: completions may start tweens on this object and grow the list.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].dead || items_[i].createdFrame == frame) continue;
        float dt = items_[i].unscaled ? unscaled : scaled;
        if (items_[i].delay > 0) {
            items_[i].delay -= dt;
            if (items_[i].delay > 0) continue;
            // What is left of the frame after the delay goes to the tween: a delay of 0.1 s in a
            // 0.25 s frame starts it with 0.15 s elapsed.
            dt = -items_[i].delay;
            items_[i].delay = 0;
        }
        items_[i].elapsed += dt;
        // A frame longer than a pass may finish several passes; bounded so a zero-length loop
        // cannot spin.
        for (int guard = 0; guard < 64; ++guard) {
            TweenItem& it = items_[i];
            if (it.dead) break;
            // A zero duration counts as a finished pass, which also avoids dividing by zero.
            float t = it.duration > 0 ? it.elapsed / it.duration : 1.0f;
            if (t < 1) {
                // The return leg reads the same curve from its far end, so it retraces the way
                // out: InQuad a quarter of the way back gives 0.75² = 0.5625.
                apply(it, evaluateEase(it.ease, it.backwards ? 1 - t : t));
                break;
            }
            // Lands on the curve's exact end, whatever the frame's overshoot. For Punch that is 0,
            // the start value.
            apply(it, evaluateEase(it.ease, it.backwards ? 0.0f : 1.0f));
            TweenItem& cur = items_[i];  // apply's update hook may have grown the list
            bool done = false;
            if (cur.loop == LoopMode::Once) {
                done = true;
            } else if (cur.loop == LoopMode::Clamp) {
                ++cur.passesDone;
                // With a count of 3 the third finished pass ends the tween; a count of 0 or less
                // never does.
                done = cur.loopCount > 0 && cur.passesDone >= cur.loopCount;
            } else if (!cur.backwards) {
                cur.backwards = true;  // the way back is part of the same loop
            } else {
                cur.backwards = false;
                ++cur.passesDone;
                done = cur.loopCount > 0 && cur.passesDone >= cur.loopCount;
            }
            if (done) {
                // Marked before the completion runs, so that busy and the handle already report it
                // as ended inside the callback.
                cur.dead = true;
                if (auto fn = cur.onComplete) fn();
                break;
            }
            // Carries the surplus into the next pass, which keeps loops in step with time: 0.7 s
            // in passes of 0.3 s finishes two and leaves 0.1 s in the third.
            cur.elapsed = cur.duration > 0 ? cur.elapsed - cur.duration : 0;
            // For a ping-pong, backwards has just become false only when the round trip is over,
            // so the turn at the far end is not reported. The last pass has already left through
            // the done branch and does not call the completion twice.
            bool passEnded = cur.loop == LoopMode::Clamp || !cur.backwards;
            if (passEnded && cur.completeOnRepeat && cur.onComplete) {
                auto fn = cur.onComplete;
                fn();
            }
            // A zero-length loop does one pass a frame. The item is indexed afresh because the
            // completion may have moved the list.
            if (items_[i].duration <= 0) break;
        }
    }
    // Removing earlier would shift the indices that the loop above relies on.
    std::erase_if(items_, [](const TweenItem& i) { return i.dead; });
}

// ---------------------------------------------------------------- handles

TweenHandle::TweenHandle(Tweener* owner, uint32_t id) : owner_(owner), id_(id) {}

// Null without an owner or once the tween has ended or been cancelled; this is what turns every
// setter on a stale handle into a no-op.
TweenItem* TweenHandle::item() const {
    Tweener* t = owner_.get();
    return t ? t->find(id_) : nullptr;
}

bool TweenHandle::active() const { return item() != nullptr; }

// Leaves the transform as the last frame set it and does not call the completion.
void TweenHandle::cancel() {
    if (auto* it = item()) it->dead = true;
}

TweenHandle& TweenHandle::setEase(Ease e) {
    if (auto* it = item()) it->ease = e;
    return *this;
}

// Sets the duration once, from the full distance between start and target: a turn from 0 to -2
// degrees at 35 per second takes 2/35 = 0.057 s. The negated test also turns away NaN.
TweenHandle& TweenHandle::setSpeed(float unitsPerSecond) {
    auto* it = item();
    if (!it || !(unitsPerSecond > 0)) return *this;
    float distance = 0;
    switch (it->kind) {
        case TweenKind::RotateBy:
        case TweenKind::Value: distance = std::abs(it->to.x - it->from.x); break;
        default: distance = glm::length(it->to - it->from); break;
    }
    // RotateBy keeps its signed angle in to.x, so the distance is its size.
    if (it->kind == TweenKind::RotateBy) distance = std::abs(it->to.x);
    it->speed = unitsPerSecond;
    it->duration = distance / unitsPerSecond;
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    if (auto* it = item()) it->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::setLoopOnce() {
    if (auto* it = item()) {
        it->loop = LoopMode::Once;
        it->loopCount = 1;
    }
    return *this;
}

TweenHandle& TweenHandle::setLoopClamp(int count) {
    if (auto* it = item()) {
        it->loop = LoopMode::Clamp;
        it->loopCount = count;
    }
    return *this;
}

TweenHandle& TweenHandle::setLoopPingPong(int count) {
    if (auto* it = item()) {
        it->loop = LoopMode::PingPong;
        it->loopCount = count;
    }
    return *this;
}

TweenHandle& TweenHandle::setUnscaled(bool unscaled) {
    if (auto* it = item()) it->unscaled = unscaled;
    return *this;
}

TweenHandle& TweenHandle::setOnComplete(std::function<void()> fn) {
    if (auto* it = item()) it->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::setOnComplete(Object& target, const std::string& op) {
    // Captures the id and not the object, so a target that is gone by then is simply skipped. A
    // ReflectError from the call is logged here and does not reach update.
    ObjectId id = target.id();
    return setOnComplete([id, op] {
        Object* o = Object::resolve(id);
        if (!o) return;
        try {
            callOp(*o, op);
        } catch (const ReflectError& e) { debugLog(std::string("tween completion: ") + e.what()); }
    });
}

TweenHandle& TweenHandle::setOnCompleteOnRepeat(bool onRepeat) {
    if (auto* it = item()) it->completeOnRepeat = onRepeat;
    return *this;
}

TweenHandle& TweenHandle::setOnUpdate(std::function<void(float)> fn) {
    if (auto* it = item()) it->onUpdate = std::move(fn);
    return *this;
}

// ---------------------------------------------------------------- starting tweens

namespace {

Tweener& tweenerOf(GameObject& go) {
    if (auto* t = go.getComponent<Tweener>()) return *t;
    return *go.addComponent<Tweener>();
}

TweenHandle start(GameObject& go, TweenItem item) {
    // NaN, infinite and negative durations become 0, so such a tween lands on its target at its
    // first advance.
    item.duration = std::isfinite(item.duration) ? std::max(0.0f, item.duration) : 0.0f;
    Tweener& t = tweenerOf(go);
    return TweenHandle(&t, t.add(std::move(item)));
}

TweenItem make(TweenKind kind, const Vec3& from, const Vec3& to, float duration) {
    TweenItem it;
    it.kind = kind;
    it.from = from;
    it.to = to;
    it.duration = duration;
    return it;
}

}  // namespace

TweenHandle Tween::scale(GameObject& go, const Vec3& to, float duration) {
    return start(go, make(TweenKind::Scale, go.transform()->localScale(), to, duration));
}

// The kind writes the whole vector, so y and z are held at their starting values while it runs.
TweenHandle Tween::scaleX(GameObject& go, float to, float duration) {
    Vec3 s = go.transform()->localScale();
    return start(go, make(TweenKind::Scale, s, Vec3(to, s.y, s.z), duration));
}

TweenHandle Tween::scaleY(GameObject& go, float to, float duration) {
    Vec3 s = go.transform()->localScale();
    return start(go, make(TweenKind::Scale, s, Vec3(s.x, to, s.z), duration));
}

// Places the target at the start plus the shorter difference on each axis: from 350 to 10 degrees
// becomes 350 to 370, not a turn back through 180.
TweenHandle Tween::rotate(GameObject& go, const Vec3& toEuler, float duration) {
    Vec3 from = go.transform()->localEulerAngles();
    Vec3 to(from.x + deltaAngle(from.x, toEuler.x), from.y + deltaAngle(from.y, toEuler.y),
            from.z + deltaAngle(from.z, toEuler.z));
    return start(go, make(TweenKind::Rotate, from, to, duration));
}

TweenHandle Tween::rotateZ(GameObject& go, float toDegrees, float duration) {
    Vec3 e = go.transform()->localEulerAngles();
    return rotate(go, Vec3(e.x, e.y, toDegrees), duration);
}

// The angle is eased as one number, so 720 degrees makes two full turns, which target Euler angles
// taken the shorter way could not.
TweenHandle Tween::rotateAround(GameObject& go, const Vec3& axis, float degrees, float duration) {
    TweenItem it = make(TweenKind::RotateBy, Vec3(0), Vec3(degrees, 0, 0), duration);
    float len = glm::length(axis);
    // An axis too short to normalise falls back to kForward instead of dividing by nearly zero.
    it.axis = len > 1e-6f ? axis / len : kForward;
    it.baseRotation = go.transform()->localRotation();
    return start(go, std::move(it));
}

TweenHandle Tween::move(GameObject& go, const Vec3& toWorld, float duration) {
    return start(go, make(TweenKind::Move, go.transform()->position(), toWorld, duration));
}

TweenHandle Tween::moveLocal(GameObject& go, const Vec3& toLocal, float duration) {
    return start(go, make(TweenKind::MoveLocal, go.transform()->localPosition(), toLocal, duration));
}

// Punch is 0 at both ends, so the scale returns to s. Calling setEase on the returned handle would
// replace Punch and leave the object at s + amount.
TweenHandle Tween::punchScale(GameObject& go, const Vec3& amount, float duration) {
    Vec3 s = go.transform()->localScale();
    return scale(go, s + amount, duration).setEase(Ease::Punch);
}

TweenHandle Tween::punchPosition(GameObject& go, const Vec3& amount, float duration) {
    Vec3 p = go.transform()->localPosition();
    return moveLocal(go, p + amount, duration).setEase(Ease::Punch);
}

TweenHandle Tween::punchRotation(GameObject& go, const Vec3& eulerAmount, float duration) {
    // Raw Euler values (no shortest way): a punch swings by exactly the amount given.
    Vec3 e = go.transform()->localEulerAngles();
    return start(go, make(TweenKind::Rotate, e, e + eulerAmount, duration)).setEase(Ease::Punch);
}

// onValue takes the onUpdate slot, so a later setOnUpdate on the handle replaces it. The first
// call comes when the tween advances, not here.
TweenHandle Tween::value(GameObject& go, float from, float to, float duration, std::function<void(float)> onValue) {
    TweenItem it = make(TweenKind::Value, Vec3(from, 0, 0), Vec3(to, 0, 0), duration);
    it.onUpdate = std::move(onValue);
    return start(go, std::move(it));
}

// Returns the number of tweens ended, 0 when the object never had a Tweener.
int Tween::cancel(GameObject& go, bool callComplete) {
    auto* t = go.getComponent<Tweener>();
    return t ? t->cancelAll(callComplete) : 0;
}

bool Tween::isTweening(const GameObject& go) {
    auto* t = go.getComponent<Tweener>();
    return t && t->busy();
}

}  // namespace ms
