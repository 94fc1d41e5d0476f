#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iostream>

#include "engine/core/Template.h"

namespace ms {

struct RoutineState {
    Routine::Handle handle;
    ObjectId owner;
    Behaviour* ownerPtr = nullptr;
    bool dead = false;
    bool running = false;
};

struct Engine::Timed {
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
struct SceneEntry {
    std::string name;
    int buildIndex;
    SceneBuilder build;
};
struct AsyncLoad {
    std::shared_ptr<AsyncOperation> op;
    int entry;
};
struct Removal {
    ObjectId target;
    double due;
    uint64_t seq;
};
struct RemovalLater {
    bool operator()(const Removal& a, const Removal& b) const {
        if (a.due != b.due) return a.due > b.due;
        return a.seq > b.seq;
    }
};
// Roots mostly leave from the ends (a scene unloading front to back, short-lived objects made
// last), so look from both ends at once.
template <class Seq, class T> auto findOwned(Seq& seq, const T* p) {
    for (size_t lo = 0, hi = seq.size(); lo < hi; ++lo) {
        if (seq[lo].get() == p) return seq.begin() + static_cast<std::ptrdiff_t>(lo);
        if (seq[--hi].get() == p) return seq.begin() + static_cast<std::ptrdiff_t>(hi);
    }
    return seq.end();
}
Engine* gCurrent = nullptr;
// Delays arrive as floats: a call due within a microsecond of now is due now, so that a 0.1 s
// delay at 50 frames a second runs on the fifth frame and not the sixth.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

struct Engine::Impl {
    // Started, live behaviours, one list per frame callback (physics step, frame, late frame), each
    // holding only those that have the callback; removed ones leave null slots, compacted later.
    std::vector<Behaviour*> lists[3];
    size_t holes = 0;
    std::vector<ObjectId> startQueue;
    std::vector<std::unique_ptr<Timed>> timed;  // a min-heap by (due, seq)
    std::vector<std::pair<RoutineState*, int>> nextFrame;  // routine, frame it was filed in
    std::vector<RoutineState*> physicsWaiters;
    std::vector<Removal> removals;  // a min-heap by (due, seq)
    uint64_t seq = 0;
    int batchDepth = 0;
    std::vector<ObjectId> batchObjects;
    std::vector<SceneEntry> scenes;
    int pendingScene = -1;
    std::vector<AsyncLoad> asyncLoads;
    Scene* building = nullptr;
};

Engine::Engine() : impl_(std::make_unique<Impl>()), keptAlive_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    previous_ = gCurrent;
    gCurrent = this;
    ObjectTable::makeRunning(&objects_);
}

Engine::~Engine() {
    // Objects go first, with their callbacks, while the modules still exist.
    if (active_) {
        for (GameObject* r : active_->rootObjects()) removeNow(r);
    }
    for (GameObject* r : keptAlive_->rootObjects()) removeNow(r);
    for (auto& t : impl_->timed)
        if (t->routine) { if (!t->routine->dead) t->routine->handle.destroy(); delete t->routine; }
    for (auto& [r, f] : impl_->nextFrame) { if (!r->dead) r->handle.destroy(); delete r; }
    for (RoutineState* r : impl_->physicsWaiters) { if (!r->dead) r->handle.destroy(); delete r; }
    impl_->timed.clear();
    active_.reset();
    keptAlive_.reset();
    modules_.clear();
    gCurrent = previous_;
    ObjectTable::makeRunning(gCurrent ? &gCurrent->objects_ : nullptr);
}

Engine& Engine::current() {
    assert(gCurrent && "no engine is running");
    return *gCurrent;
}
bool Engine::exists() { return gCurrent != nullptr; }

void Engine::log(const std::string& text) {
    if (verboseLog_) std::cerr << text << '\n';
    events_.write("log", {{"text", text}});
}

void Engine::setTimeScale(float s) {
    if (!std::isfinite(s) || s < 0) s = 0;
    if (s == timeScale_) return;
    timeScale_ = s;
    events_.write("timescale", {{"value", s}});
}

// ---------------------------------------------------------------- frame loop

// Modules are walked by index: a module may be added while the frame runs (the first use of one
// adds it), which would invalidate iterators.
void Engine::runFrame(double dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ++frame_;
    unscaledDelta_ = dt;
    unscaledTime_ += dt;
    delta_ = dt * timeScale_;
    time_ += delta_;

    applySceneChange();
    runStarts();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->sampleInput();

    fixedAccumulator_ += delta_;
    // A small tolerance so that 0.02 s frames step exactly once despite rounding.
    while (fixedAccumulator_ >= kFixedDelta - 1e-9) {
        fixedAccumulator_ -= kFixedDelta;
        runFixedStep();
    }

    callEach(1);
    runDue();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->animate(static_cast<float>(delta_));
    callEach(2);
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->lateFrame();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->draw();
    runRemovals();
    compactFrameList();
}

void Engine::runStarts() {
    std::vector<ObjectId> queue;
    queue.swap(impl_->startQueue);
    for (ObjectId id : queue) {
        auto* b = dynamic_cast<Behaviour*>(Object::resolve(id));
        if (!b) continue;
        b->startQueued_ = false;
        if (b->started_ || !b->live_) continue;
        b->started_ = true;
        b->start();
        if (b->live_) addToFrameLists(b);
    }
}

void Engine::runFixedStep() {
    inFixedStep_ = true;
    callEach(0);
    std::vector<RoutineState*> waiting;
    waiting.swap(impl_->physicsWaiters);
    for (RoutineState* r : waiting) resumeRoutine(r);
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->physicsStep(static_cast<float>(kFixedDelta));
    inFixedStep_ = false;
}

void Engine::runDue() {
    auto& heap = impl_->timed;
    while (!heap.empty()) {
        Timed* top = heap.front().get();
        if (top->due > time_ + kTimeEpsilon || top->filedFrame >= frame_) break;
        std::pop_heap(heap.begin(), heap.end(), TimedLater{});
        std::unique_ptr<Timed> t = std::move(heap.back());
        heap.pop_back();
        if (t->routine) {
            resumeRoutine(t->routine);
            continue;
        }
        if (t->cancelled || !Object::resolve(t->owner)) continue;
        auto fn = t->fn;  // the call may cancel or re-file this entry's siblings
        if (t->rate >= 0) {
            t->due += std::max(static_cast<double>(t->rate), 1e-6);
            t->seq = impl_->seq++;
            t->filedFrame = frame_;
            heap.push_back(std::move(t));
            std::push_heap(heap.begin(), heap.end(), TimedLater{});
        }
        fn();
    }
    std::vector<std::pair<RoutineState*, int>> later;
    std::vector<std::pair<RoutineState*, int>> waiting;
    waiting.swap(impl_->nextFrame);
    for (auto& [r, filed] : waiting) {
        if (filed >= frame_) later.emplace_back(r, filed);
        else resumeRoutine(r);
    }
    impl_->nextFrame.insert(impl_->nextFrame.begin(), later.begin(), later.end());
}

void Engine::compactFrameList() {
    if (impl_->holes == 0) return;
    for (int k = 0; k < 3; ++k) {
        auto& list = impl_->lists[k];
        size_t w = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            list[i]->slots_[k] = static_cast<int>(w);
            list[w++] = list[i];
        }
        list.resize(w);
    }
    impl_->holes = 0;
}

// The physics-step, frame and late-frame lists, by Behaviour's bits for their callbacks.
static constexpr uint8_t kCallBit[3] = {1, 2, 4};

void Engine::addToFrameLists(Behaviour* b) {
    for (int k = 0; k < 3; ++k) {
        if (b->slots_[k] >= 0 || (b->skipped_ & kCallBit[k])) continue;
        b->slots_[k] = static_cast<int>(impl_->lists[k].size());
        impl_->lists[k].push_back(b);
    }
}

void Engine::dropFromList(Behaviour* b, int k) {
    if (b->slots_[k] < 0) return;
    impl_->lists[k][static_cast<size_t>(b->slots_[k])] = nullptr;
    b->slots_[k] = -1;
    ++impl_->holes;
}

void Engine::callEach(int k) {
    auto& list = impl_->lists[k];
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Behaviour* b = list[i];
        if (!b) continue;
        if (k == 0) b->fixedUpdate();
        else if (k == 1) b->update();
        else b->lateUpdate();
        // The slot is still b's unless the call removed it; a default body marks itself skipped.
        if (list[i] == b && (b->skipped_ & kCallBit[k])) dropFromList(b, k);
    }
}

// ---------------------------------------------------------------- routines

void Engine::startRoutine(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    // A routine belongs to an active object: started on an inactive one, it is dropped unrun.
    if (!owner->gameObject()->activeInHierarchy()) {
        h.destroy();
        return;
    }
    auto* r = new RoutineState{h, owner->id(), owner};
    owner->routines_.push_back(r);
    resumeRoutine(r);
}

void Engine::resumeRoutine(RoutineState* r) {
    if (r->dead) {
        delete r;
        return;
    }
    r->running = true;
    r->handle.promise().wait = WaitKind::None;
    r->handle.resume();
    r->running = false;
    if (r->dead || r->handle.done()) {
        if (!r->dead) std::erase(r->ownerPtr->routines_, r);
        r->handle.destroy();
        delete r;
        return;
    }
    fileRoutine(r);
}

void Engine::fileRoutine(RoutineState* r) {
    auto& p = r->handle.promise();
    switch (p.wait) {
        case WaitKind::Seconds: {
            auto t = std::make_unique<Timed>();
            t->due = time_ + std::max(0.0, p.seconds);
            t->seq = impl_->seq++;
            t->filedFrame = frame_;
            t->routine = r;
            impl_->timed.push_back(std::move(t));
            std::push_heap(impl_->timed.begin(), impl_->timed.end(), TimedLater{});
            break;
        }
        case WaitKind::PhysicsStep: impl_->physicsWaiters.push_back(r); break;
        case WaitKind::NextFrame:
        case WaitKind::None: impl_->nextFrame.emplace_back(r, frame_); break;
    }
}

void Engine::stopRoutines(Behaviour* owner) {
    for (RoutineState* r : owner->routines_) {
        // A suspended routine sits in exactly one queue, which frees it when it comes up.
        if (!r->running) r->handle.destroy();
        r->dead = true;
    }
    owner->routines_.clear();
}

// ---------------------------------------------------------------- delayed calls

void Engine::scheduleInvoke(Behaviour* owner, InvokeKey key, std::function<void()> fn, float delay, float rate) {
    auto t = std::make_unique<Timed>();
    t->due = time_ + std::max(0.0f, std::isfinite(delay) ? delay : 0.0f);
    t->seq = impl_->seq++;
    t->filedFrame = frame_;
    t->owner = owner->id();
    t->key = key;
    t->fn = std::move(fn);
    t->rate = rate;
    impl_->timed.push_back(std::move(t));
    std::push_heap(impl_->timed.begin(), impl_->timed.end(), TimedLater{});
}

void Engine::cancelInvokes(Behaviour* owner, InvokeKey key, bool byKey) {
    auto& heap = impl_->timed;
    size_t cancelled = 0;
    for (auto& t : heap) {
        if (!t->routine && t->owner == owner->id() && (!byKey || t->key == key)) t->cancelled = true;
        if (t->cancelled) ++cancelled;
    }
    // Cancelled calls wait for their time to be dropped; when they are most of the queue (long
    // delays scheduled and cancelled over and over), sweep them out now.
    if (cancelled > 64 && cancelled * 2 > heap.size()) {
        std::erase_if(heap, [](const std::unique_ptr<Timed>& t) { return t->cancelled; });
        std::make_heap(heap.begin(), heap.end(), TimedLater{});
    }
}

int Engine::countInvokes(const Behaviour* owner, InvokeKey key, bool byKey) const {
    int n = 0;
    for (auto& t : impl_->timed)
        if (!t->routine && !t->cancelled && t->owner == owner->id() && (!byKey || t->key == key)) ++n;
    return n;
}

// ---------------------------------------------------------------- objects

void Engine::beginBatch() { ++impl_->batchDepth; }

void Engine::endBatch() {
    assert(impl_->batchDepth > 0);
    if (--impl_->batchDepth > 0) return;
    std::vector<ObjectId> made;
    made.swap(impl_->batchObjects);
    // Everything is created (awake) before anything is enabled.
    std::vector<GameObject*> live;
    for (ObjectId id : made)
        if (auto* g = dynamic_cast<GameObject*>(Object::resolve(id)); g && g->activeInHierarchy_) live.push_back(g);
    for (GameObject* g : live) {
        if (!Object::resolve(g->id()) || !g->activeInHierarchy_) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (!c->awakened_) { c->awakened_ = true; c->awake(); }
        }
    }
    for (ObjectId id : made) {
        auto* g = dynamic_cast<GameObject*>(Object::resolve(id));
        if (!g || !g->activeInHierarchy_) continue;
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get()); b && b->enabled_ && !b->live_ && b->awakened_)
                enableBehaviour(b);
    }
}

GameObject* Engine::createObject(const std::string& name, Transform* parent) {
    auto* go = new GameObject();
    go->name_ = name;
    if (parent) {
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
        parent->gameObject()->ownedChildren_.emplace_back(go);
        go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    } else {
        Scene* s = impl_->building ? impl_->building : active_.get();
        if (!s) {
            active_ = std::make_unique<Scene>("Untitled", -1);
            s = active_.get();
        }
        go->scene_ = s;
        s->roots_.emplace_back(go);
        go->activeInHierarchy_ = true;
    }
    if (impl_->batchDepth > 0) impl_->batchObjects.push_back(go->id());
    return go;
}

void Engine::componentAdded(Component* c) {
    GameObject* go = c->gameObject();
    if (impl_->batchDepth > 0) {
        impl_->batchObjects.push_back(go->id());
        return;
    }
    if (!go->activeInHierarchy_) return;
    c->awakened_ = true;
    c->awake();
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->enabled_ && !b->live_ && go->activeInHierarchy_) enableBehaviour(b);
}

static void setHierarchyFlags(GameObject* go, bool parentActive, std::vector<GameObject*>& changed) {
    bool now = go->activeSelf() && parentActive;
    if (now != go->activeInHierarchy()) changed.push_back(go);
    for (int i = 0; i < go->transform()->childCount(); ++i)
        setHierarchyFlags(go->transform()->child(i)->gameObject(), now, changed);
}

void Engine::activeChanged(GameObject* root, bool nowActive) {
    std::vector<GameObject*> changed;
    bool parentActive = !root->transform_.parent_ || root->transform_.parent_->gameObject()->activeInHierarchy_;
    setHierarchyFlags(root, parentActive, changed);
    for (GameObject* g : changed) g->activeInHierarchy_ = !g->activeInHierarchy_;
    if (!changed.empty())
        for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->activeChanged(*root, nowActive);
    if (impl_->batchDepth > 0) {
        for (GameObject* g : changed) impl_->batchObjects.push_back(g->id());
        return;
    }
    if (nowActive) {
        for (GameObject* g : changed)
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if (!c->awakened_ && g->activeInHierarchy_) { c->awakened_ = true; c->awake(); }
            }
        for (GameObject* g : changed) {
            if (!Object::resolve(g->id()) || !g->activeInHierarchy_) continue;
            for (size_t i = 0; i < g->components_.size(); ++i)
                if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get()); b && b->enabled_ && !b->live_)
                    enableBehaviour(b);
        }
    } else {
        for (GameObject* g : changed) {
            if (!Object::resolve(g->id())) continue;
            for (size_t i = 0; i < g->components_.size(); ++i)
                if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) {
                    if (b->live_) disableBehaviour(b);
                    stopRoutines(b);
                }
        }
    }
}

void Engine::behaviourEnabledChanged(Behaviour* b) {
    if (impl_->batchDepth > 0 || !b->gameObject()->activeInHierarchy_ || !b->awakened_) return;
    if (b->enabled_ && !b->live_) enableBehaviour(b);
    else if (!b->enabled_ && b->live_) disableBehaviour(b);
}

void Engine::enableBehaviour(Behaviour* b) {
    b->live_ = true;
    b->onEnable();
    if (!b->live_) return;  // it disabled itself
    if (!b->started_) {
        if (!b->startQueued_) {
            b->startQueued_ = true;
            impl_->startQueue.push_back(b->id());
        }
    } else {
        addToFrameLists(b);
    }
}

void Engine::disableBehaviour(Behaviour* b) {
    b->live_ = false;
    for (int k = 0; k < 3; ++k) dropFromList(b, k);
    b->onDisable();
}

GameObject* Engine::instantiate(const GameObject& original, Transform* parent) {
    const Transform* t = original.transform();
    return instantiate(original, t->position(), t->rotation(), parent);
}

GameObject* Engine::instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, Transform* parent) {
    return instantiate(tmpl.root(), position, rotation, parent);
}

void Engine::destroy(GameObject* object, float delay) {
    if (!object || object->dormant_) return;
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    impl_->removals.push_back({object->id(), time_ + delay, impl_->seq++});
    std::push_heap(impl_->removals.begin(), impl_->removals.end(), RemovalLater{});
}

void Engine::destroy(Component* component, float delay) {
    if (!component || component == component->gameObject()->transform()) return;
    if (component->gameObject()->dormant_) return;
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    impl_->removals.push_back({component->id(), time_ + delay, impl_->seq++});
    std::push_heap(impl_->removals.begin(), impl_->removals.end(), RemovalLater{});
}

void Engine::destroyImmediate(GameObject* object) {
    if (object && !object->dormant_) removeNow(object);
}

void Engine::keepAlive(GameObject* object) {
    if (!object || object->dormant_) return;
    Transform* root = object->transform()->root();
    GameObject* go = root->gameObject();
    if (go->scene_ == keptAlive_.get()) return;
    auto& roots = go->scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [go](auto& p) { return p.get() == go; });
    if (it == roots.end()) return;
    keptAlive_->roots_.push_back(std::move(*it));
    roots.erase(it);
    go->scene_ = keptAlive_.get();
    go->keptAlive_ = true;
    ++GameObject::orderVersion_;
}

void Engine::runRemovals() {
    // Removals asked for by the callbacks of a removal are handled in the same frame.
    auto& heap = impl_->removals;
    for (int pass = 0; pass < 64 && !heap.empty(); ++pass) {
        std::vector<Removal> due;
        while (!heap.empty() && heap.front().due <= time_ + kTimeEpsilon) {
            std::pop_heap(heap.begin(), heap.end(), RemovalLater{});
            due.push_back(heap.back());
            heap.pop_back();
        }
        if (due.empty()) return;
        std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.seq < b.seq; });
        for (auto& r : due) {
            Object* o = Object::resolve(r.target);
            if (auto* g = dynamic_cast<GameObject*>(o)) removeNow(g);
            else if (auto* c = dynamic_cast<Component*>(o)) removeComponentNow(c);
        }
    }
}

void Engine::teardown(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c)) stopRoutines(b);
        if (c->awakened_) c->onDestroy();
    }
    for (size_t i = 0; i < go->transform_.children_.size(); ++i) teardown(go->transform_.children_[i]->gameObject());
}

void Engine::removeNow(GameObject* go) {
    if (go->destroyQueued_) return;
    go->destroyQueued_ = true;
    if (go->activeInHierarchy_) {
        // Disabled first, then removed, like a deactivation followed by removal.
        std::vector<GameObject*> changed;
        setHierarchyFlags(go, true, changed);
        std::vector<GameObject*> subtree;
        std::function<void(GameObject*)> collect = [&](GameObject* g) {
            subtree.push_back(g);
            for (Transform* c : g->transform_.children_) collect(c->gameObject());
        };
        collect(go);
        for (GameObject* g : subtree) {
            if (!g->activeInHierarchy_) continue;
            g->activeInHierarchy_ = false;
            for (size_t i = 0; i < g->components_.size(); ++i)
                if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get()); b && b->live_) disableBehaviour(b);
        }
    }
    teardown(go);
    ObjectId id = go->id();
    if (!Object::resolve(id)) return;
    // Release ownership: from the parent, or from the scene.
    Transform* parent = go->transform_.parent_;
    if (parent) {
        auto& order = parent->children_;
        order.erase(std::find(order.begin(), order.end(), &go->transform_));
        auto& own = parent->gameObject()->ownedChildren_;
        auto it = std::find_if(own.begin(), own.end(), [go](auto& p) { return p.get() == go; });
        if (it != own.end()) {
            std::unique_ptr<GameObject> doomed = std::move(*it);
            own.erase(it);
        }
    } else if (Scene* s = go->scene_) {
        auto& roots = s->roots_;
        auto it = findOwned(roots, go);
        if (it != roots.end()) {
            std::unique_ptr<GameObject> doomed = std::move(*it);
            roots.erase(it);
        }
    }
}

void Engine::removeComponentNow(Component* c) {
    if (c->destroyed_) return;
    GameObject* go = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->live_) disableBehaviour(b);
        stopRoutines(b);
    }
    c->destroyed_ = true;
    if (c->awakened_) c->onDestroy();
    auto& v = go->components_;
    auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
    if (it != v.end()) {
        v.erase(it);
        go->componentsChanged();
    }
}

static bool visit(GameObject& g, const std::function<bool(GameObject&)>& fn) {
    if (!fn(g)) return false;
    for (int i = 0; i < g.transform()->childCount(); ++i)
        if (!visit(*g.transform()->child(i)->gameObject(), fn)) return false;
    return true;
}

void Engine::forEachObject(const std::function<bool(GameObject&)>& fn) const {
    for (Scene* s : {active_.get(), keptAlive_.get()}) {
        if (!s) continue;
        for (size_t i = 0; i < s->roots_.size(); ++i)
            if (!visit(*s->roots_[i], fn)) return;
    }
}

size_t Engine::objectCount() const {
    size_t n = 0;
    forEachObject([&](GameObject&) { ++n; return true; });
    return n;
}

GameObject* Engine::find(const std::string& name) const {
    GameObject* found = nullptr;
    forEachObject([&](GameObject& g) {
        if (g.activeInHierarchy() && g.name() == name) found = &g;
        return !found;
    });
    return found;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    GameObject* found = nullptr;
    forEachObject([&](GameObject& g) {
        if (g.activeInHierarchy() && g.tag() == tag) found = &g;
        return !found;
    });
    return found;
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& g) {
        if (g.activeInHierarchy() && g.tag() == tag) out.push_back(&g);
        return true;
    });
    return out;
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(const std::string& name, int buildIndex, SceneBuilder build) {
    for (auto& e : impl_->scenes)
        if (e.name == name) { e.buildIndex = buildIndex; e.build = std::move(build); return; }
    impl_->scenes.push_back({name, buildIndex, std::move(build)});
}

static int findEntry(const std::vector<SceneEntry>& v, const std::string& name) {
    for (size_t i = 0; i < v.size(); ++i) if (v[i].name == name) return static_cast<int>(i);
    return -1;
}
static int findEntry(const std::vector<SceneEntry>& v, int index) {
    for (size_t i = 0; i < v.size(); ++i) if (v[i].buildIndex == index) return static_cast<int>(i);
    return -1;
}

bool Engine::hasScene(const std::string& name) const { return findEntry(impl_->scenes, name) >= 0; }

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> out;
    for (auto& e : impl_->scenes) out.push_back(e.name);
    return out;
}

bool Engine::loadScene(const std::string& name) {
    int e = findEntry(impl_->scenes, name);
    if (e < 0) { log("Scene '" + name + "' is not in the build"); return false; }
    impl_->pendingScene = e;
    return true;
}

bool Engine::loadScene(int buildIndex) {
    int e = findEntry(impl_->scenes, buildIndex);
    if (e < 0) { log("Scene with build index " + std::to_string(buildIndex) + " is not in the build"); return false; }
    impl_->pendingScene = e;
    return true;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(const std::string& name) {
    int e = findEntry(impl_->scenes, name);
    if (e < 0) { log("Scene '" + name + "' is not in the build"); return nullptr; }
    auto op = std::make_shared<AsyncOperation>();
    impl_->asyncLoads.push_back({op, e});
    return op;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(int buildIndex) {
    int e = findEntry(impl_->scenes, buildIndex);
    if (e < 0) { log("Scene with build index " + std::to_string(buildIndex) + " is not in the build"); return nullptr; }
    auto op = std::make_shared<AsyncOperation>();
    impl_->asyncLoads.push_back({op, e});
    return op;
}

void Engine::applySceneChange() {
    // Asynchronous loads advance a third of the way each frame, and are applied on the frame that
    // completes them (unless activation is held back, when they wait at 0.9).
    std::vector<AsyncLoad> stillLoading;
    for (auto& a : impl_->asyncLoads) {
        a.op->progress = std::min(0.9f, a.op->progress + 0.3f);
        if (a.op->progress >= 0.9f - 1e-6f && a.op->allowSceneActivation) {
            a.op->progress = 1;
            a.op->isDone = true;
            impl_->pendingScene = a.entry;
        } else {
            stillLoading.push_back(a);
        }
    }
    impl_->asyncLoads.swap(stillLoading);

    if (impl_->pendingScene < 0) return;
    SceneEntry entry = impl_->scenes[static_cast<size_t>(impl_->pendingScene)];
    impl_->pendingScene = -1;

    if (active_) {
        for (GameObject* r : active_->rootObjects()) removeNow(r);
        // Removals still pending for the old scene's objects resolve to nothing now.
    }
    auto scene = std::make_unique<Scene>(entry.name, entry.buildIndex);
    active_ = std::move(scene);
    impl_->building = active_.get();
    beginBatch();
    bool ok = entry.build(*active_);
    impl_->building = nullptr;
    if (!ok) {
        sceneFailed_ = true;
        impl_->batchObjects.clear();
        endBatch();
        return;
    }
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->sceneLoaded(*active_);
    events_.write("scene", {{"name", entry.name}, {"build", entry.buildIndex}});
    endBatch();
}

}  // namespace ms
