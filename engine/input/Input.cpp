/*
 * Turns raw keyboard, pointer, scroll and axis events into the state that one frame reads. The
 * feeding methods hand each event to the recorder and append it to a queue, so nothing a query
 * returns changes until sampleInput runs. That call resets the per-frame edges and deltas, applies
 * the queued events in arrival order, and lets the virtual controls latch last, since they read
 * the key state just built. The static Input functions answer from the module of the current
 * engine.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/input/VirtualInput.h"

namespace ms {

namespace {
// Built on the first call and shared afterwards. Only isKnownKey consults it: the feeding methods
// and queries take other names as well.
const std::set<std::string>& knownKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> k{"Space",      "Escape",    "Return",     "Tab",         "Backspace",
                                "Delete",     "LeftShift", "RightShift", "LeftControl", "RightControl",
                                "LeftAlt",    "RightAlt",  "UpArrow",    "DownArrow",   "LeftArrow",
                                "RightArrow", "Mouse0",    "Mouse1",     "Mouse2"};
        for (char c = 'A'; c <= 'Z'; ++c) k.insert(std::string(1, c));
        for (int i = 0; i <= 9; ++i) k.insert("Alpha" + std::to_string(i));
        for (int i = 1; i <= 12; ++i) k.insert("F" + std::to_string(i));
        return k;
    }();
    return keys;
}

// std::clamp passes NaN through, so a non-finite value has to become 0 first, or it would stay in
// the axis until the next write.
float clampAxis(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

// Pointer motion reads as an axis in tenths of a pixel, as the usual mouse sensitivity does.
constexpr float kMouseAxisScale = 0.1f;
}  // namespace

// The virtual controls keep a reference back to this object, which is still being constructed
// here, so their constructor must not use its state.
InputSystem::InputSystem() : virtual_(std::make_unique<VirtualInputState>(*this)) {}
InputSystem::~InputSystem() = default;

InputSystem& InputSystem::of(Engine& e) { return e.requireModule<InputSystem>("input"); }

bool InputSystem::isKnownKey(const std::string& key) { return knownKeys().count(key) > 0; }

bool InputSystem::isKnownAxis(const std::string& name) {
    return name == "Horizontal" || name == "Vertical" || name == "Mouse X" || name == "Mouse Y" ||
           name == "Mouse ScrollWheel";
}

void InputSystem::keyDown(const std::string& key) {
    // Recording happens on arrival, not when the event is applied, so a recording keeps the moment
    // at which the input was fed.
    record({InputRecord::Kind::KeyDown, key});
    queue_.push_back({Raw::KeyDown, key, {}, 0});
}
void InputSystem::keyUp(const std::string& key) {
    record({InputRecord::Kind::KeyUp, key});
    queue_.push_back({Raw::KeyUp, key, {}, 0});
}

void InputSystem::pressKey(const std::string& key) {
    record({InputRecord::Kind::PressKey, key});
    queue_.push_back({Raw::KeyDown, key, {}, 0});
    // The matching release bypasses keyUp, so a recording holds a single PressKey entry, and
    // replaying that entry creates the release again.
    releaseNext_.push_back(key);
}

void InputSystem::pointerDown(float x, float y, int id) {
    record({InputRecord::Kind::PointerDown, {}, {x, y}, id});
    queue_.push_back({Raw::Pointer, {}, {PointerEventKind::Down, id, {x, y}}, 0});
}
void InputSystem::pointerMove(float x, float y, int id) {
    record({InputRecord::Kind::PointerMove, {}, {x, y}, id});
    queue_.push_back({Raw::Pointer, {}, {PointerEventKind::Move, id, {x, y}}, 0});
}
void InputSystem::pointerUp(float x, float y, int id) {
    record({InputRecord::Kind::PointerUp, {}, {x, y}, id});
    queue_.push_back({Raw::Pointer, {}, {PointerEventKind::Up, id, {x, y}}, 0});
}
void InputSystem::scroll(float delta) {
    // A non-finite delta is dropped before it is recorded, because one NaN would spoil the whole
    // frame's sum.
    if (!std::isfinite(delta)) return;
    record({InputRecord::Kind::Scroll, {}, {}, 0, delta});
    queue_.push_back({Raw::Scroll, {}, {}, delta});
}
void InputSystem::analogAxis(const std::string& axis, float value) {
    // The record keeps the value as given and the queue gets the clamped one; a replay passes
    // through here and clamps it again.
    record({InputRecord::Kind::Analog, axis, {}, 0, value});
    queue_.push_back({Raw::Axis, axis, {}, clampAxis(value)});
}

// Goes through the same entry points as live input, so replayed events are queued alike and also
// reach a recorder if one is set. The virtual cases skip the queue and act on the virtual state at
// once.
void InputSystem::replay(const InputRecord& r) {
    using K = InputRecord::Kind;
    switch (r.kind) {
        case K::KeyDown: keyDown(r.name); break;
        case K::KeyUp: keyUp(r.name); break;
        case K::PressKey: pressKey(r.name); break;
        case K::PointerDown: pointerDown(r.position.x, r.position.y, r.pointerId); break;
        case K::PointerMove: pointerMove(r.position.x, r.position.y, r.pointerId); break;
        case K::PointerUp: pointerUp(r.position.x, r.position.y, r.pointerId); break;
        case K::Scroll: scroll(r.value); break;
        case K::Analog: analogAxis(r.name, r.value); break;
        case K::VirtualAxis: virtual_->setAxis(r.name, r.value); break;
        case K::VirtualPress: virtual_->press(r.name); break;
        case K::VirtualRelease: virtual_->release(r.name); break;
        case K::Click:
        case K::AdClose: break;  // the UI module and the ad service take these
    }
}

// Returns the id that removePointerListener expects. Ids count up and are not reused after a
// removal.
int InputSystem::addPointerListener(std::function<void(const PointerInput&)> fn) {
    pointerListeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
}
void InputSystem::removePointerListener(int id) {
    std::erase_if(pointerListeners_, [id](auto& p) { return p.first == id; });
}

bool InputSystem::key(const std::string& k) const { return !held_.empty() && held_.count(k) > 0; }
bool InputSystem::keyWentDown(const std::string& k) const { return down_.count(k) > 0; }
bool InputSystem::keyWentUp(const std::string& k) const { return up_.count(k) > 0; }

// Keys and analogue input add up before clamping: D held with the stick at 0.5 gives 1.5, read as
// 1, while A held with the same stick gives -0.5. The mouse axes are not clamped, so 30 pixels of
// motion read as 3. Any other name returns whatever analogAxis last stored for it, or 0.
float InputSystem::axis(const std::string& name) const {
    // Asked every frame for the player's stick, mostly with no key held and no stick moved: the
    // empty sets answer without a look-up.
    auto analog = [&](const char* n) {
        if (analog_.empty()) return 0.0f;
        auto it = analog_.find(n);
        return it == analog_.end() ? 0.0f : it->second;
    };
    // Each side counts once however many of its keys are held, hence the breaks: A with LeftArrow
    // is -1, and A with D cancels to 0.
    auto keys = [&](std::initializer_list<const char*> neg, std::initializer_list<const char*> pos) {
        float v = 0;
        if (held_.empty()) return v;
        for (auto* k : neg)
            if (key(k)) {
                v -= 1;
                break;
            }
        for (auto* k : pos)
            if (key(k)) {
                v += 1;
                break;
            }
        return v;
    };
    if (name == "Horizontal") return clampAxis(keys({"A", "LeftArrow"}, {"D", "RightArrow"}) + analog("Horizontal"));
    if (name == "Vertical") return clampAxis(keys({"S", "DownArrow"}, {"W", "UpArrow"}) + analog("Vertical"));
    if (name == "Mouse X") return pointerDelta_.x * kMouseAxisScale;
    if (name == "Mouse Y") return pointerDelta_.y * kMouseAxisScale;
    if (name == "Mouse ScrollWheel") return scroll_ * kMouseAxisScale;
    auto it = analog_.find(name);
    return it == analog_.end() ? 0.0f : it->second;
}

void InputSystem::apply(const Raw& r) {
    switch (r.kind) {
        case Raw::KeyDown:
            // The insertion succeeds only for a key that was not held, so repeated downs from a
            // keyboard's auto-repeat make no further "went down" edge.
            if (held_.insert(r.name).second) down_.insert(r.name);
            break;
        case Raw::KeyUp:
            if (held_.erase(r.name)) up_.insert(r.name);
            break;
        case Raw::Scroll: scroll_ += r.value; break;
        // Unlike scroll, an axis value persists over frames until another event for that axis
        // replaces it.
        case Raw::Axis: analog_[r.name] = r.value; break;
        case Raw::Pointer: {
            const PointerInput& p = r.pointer;
            // Leaving here also keeps the event from the listeners, as do the two breaks below for
            // an unmatched down or up.
            if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y)) break;
            auto touch = std::find_if(touches_.begin(), touches_.end(),
                                      [&](const Touch& t) { return t.fingerId == p.pointerId; });
            if (p.kind == PointerEventKind::Down) {
                if (pointersDown_.count(p.pointerId)) break;  // a second down without an up
                pointersDown_[p.pointerId] = p.position;
                // An entry for this finger can still exist when it was lifted and put down again
                // within one sample; it is reused so that a finger never appears twice.
                if (touch == touches_.end()) touches_.push_back({p.pointerId, p.position, {0, 0}, TouchPhase::Began});
                else *touch = {p.pointerId, p.position, {0, 0}, TouchPhase::Began};
                // Pointer 0 doubles as the left mouse button, so a first finger also drives
                // queries for "Mouse0".
                if (p.pointerId == 0) apply({Raw::KeyDown, "Mouse0", {}, 0});
            } else if (p.kind == PointerEventKind::Move) {
                if (touch != touches_.end() && touch->phase != TouchPhase::Ended) {
                    // Deltas accumulate over the frame's events: moves from x 10 to 14 and then to
                    // 20 report 10. A touch that began this frame keeps the phase Began even if it
                    // moved, so its start is not lost.
                    touch->deltaPosition += p.position - touch->position;
                    touch->position = p.position;
                    if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
                }
                // The check matters because indexing would add an entry for a merely hovering
                // pointer, and its next down would then be taken for a duplicate.
                if (pointersDown_.count(p.pointerId)) pointersDown_[p.pointerId] = p.position;
            } else {
                if (!pointersDown_.erase(p.pointerId)) break;  // an up without a down
                if (touch != touches_.end()) {
                    touch->deltaPosition += p.position - touch->position;
                    touch->position = p.position;
                    touch->phase = TouchPhase::Ended;
                }
                if (p.pointerId == 0) apply({Raw::KeyUp, "Mouse0", {}, 0});
            }
            if (p.pointerId == 0) pointer_ = p.position;
            // Iterates over a copy, so a listener may add or remove listeners while it runs; one
            // removed this way still receives the current event. Touches, Mouse0 and the pointer
            // position are already updated when listeners are called.
            auto listeners = pointerListeners_;
            for (auto& [id, fn] : listeners) fn(p);
            break;
        }
    }
}

// Must run once per frame before behaviours read input. Held keys, analogue values and live
// touches carry over; edges, scroll and deltas start afresh.
void InputSystem::sampleInput() {
    sampling_ = true;
    down_.clear();
    up_.clear();
    scroll_ = 0;
    // Ended touches are reported for one frame, then forgotten.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.deltaPosition = {0, 0};
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    }
    // Delayed releases go behind the events already queued. For pressKey the down is applied
    // first, the release that follows is held over by the loop below, and the next sample applies
    // it.
    for (auto& k : releaseNext_) queue_.push_back({Raw::KeyUp, k, {}, 0});
    releaseNext_.clear();
    std::vector<Raw> batch;
    // Swapping the queue out lets listeners feed new events while the batch is walked; those wait
    // for the next sample.
    batch.swap(queue_);
    std::vector<std::string> heldOver;
    for (auto& r : batch) {
        // A key that goes down and up between two frames (a tap, or pressKey) is held for this
        // frame and released at the next, so that no behaviour misses it.
        if (r.kind == Raw::KeyUp && down_.count(r.name)) {
            heldOver.push_back(r.name);
            continue;
        }
        apply(r);
    }
    for (auto& k : heldOver) releaseNext_.push_back(k);
    // Net motion of pointer 0 between two samples, however many moves lay in between.
    pointerDelta_ = pointer_ - lastPointer_;
    lastPointer_ = pointer_;
    // Comes after the batch because mapped buttons read the held keys, and while sampling_ is
    // still set.
    virtual_->latch();
    sampling_ = false;
}

// ---------------------------------------------------------------- Input

static InputSystem& in() { return InputSystem::of(Engine::current()); }

bool Input::getKey(const std::string& k) { return in().key(k); }
bool Input::getKeyDown(const std::string& k) { return in().keyWentDown(k); }
bool Input::getKeyUp(const std::string& k) { return in().keyWentUp(k); }
bool Input::anyKey() { return in().anyKey(); }
// Buttons are ordinary keys named by number, so button 1 asks for "Mouse1".
bool Input::getMouseButton(int b) { return in().key("Mouse" + std::to_string(b)); }
bool Input::getMouseButtonDown(int b) { return in().keyWentDown("Mouse" + std::to_string(b)); }
bool Input::getMouseButtonUp(int b) { return in().keyWentUp("Mouse" + std::to_string(b)); }
Vec2 Input::mousePosition() { return in().pointerPosition(); }
float Input::mouseScrollDelta() { return in().scrollDelta(); }
int Input::touchCount() { return static_cast<int>(in().touches().size()); }
Touch Input::getTouch(int i) {
    auto& t = in().touches();
    // An index out of range yields a default Touch, whose phase is Began, so callers should check
    // touchCount first.
    return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : Touch{};
}
float Input::getAxis(const std::string& name) { return in().axis(name); }

}  // namespace ms
