/*
 * Runs the frame loop and the life of objects and scenes. A component is awakened and enabled as
 * it is added, or when the outermost batch ends if one is open; its start comes from the queue in
 * runStarts, and after that the frame lists call it. destroy() only queues a removal, which
 * runRemovals carries out at the end of a frame through removeNow or removeComponentNow. Callbacks
 * may add, switch off or remove things at almost any point, so the loops go by index and look
 * objects up again by id.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iostream>

#include "engine/core/Template.h"

namespace ms {

namespace {
struct SceneEntry {
    std::string name;
    int buildIndex;
    SceneBuilder build;
};
// `entry` is a position in Impl::scenes. It stays good while the load waits, because registerScene
// replaces entries in place or appends them.
struct AsyncLoad {
    std::shared_ptr<AsyncOperation> op;
    int entry;
};
// `due` is in scaled game time. `seq` counts the requests, so that removals due together run in
// the order they were asked for.
struct Removal {
    ObjectId target;
    double due;
    uint64_t seq;
};
// The comparison is turned round because the standard heap functions keep the largest element in
// front; this way the earliest removal is there.
struct RemovalLater {
    bool operator()(const Removal& a, const Removal& b) const {
        if (a.due != b.due) return a.due > b.due;
        return a.seq > b.seq;
    }
};
// Roots mostly leave from the ends (a scene unloading front to back, short-lived objects made
// last), so look from both ends at once.
template <class Seq, class T> auto findOwned(Seq& seq, const T* p) {
    // With five elements the order is 0, 4, 1, 3, 2. hi is lowered before it is read, so it starts
    // at the last element, and an empty sequence is never read.
    for (size_t lo = 0, hi = seq.size(); lo < hi; ++lo) {
        if (seq[lo].get() == p) return seq.begin() + static_cast<std::ptrdiff_t>(lo);
        if (seq[--hi].get() == p) return seq.begin() + static_cast<std::ptrdiff_t>(hi);
    }
    return seq.end();
}
// Engines nest: each remembers the one that was current before it and puts it back when it ends,
// so they must be destroyed in the reverse order of their making.
Engine* gCurrent = nullptr;
}  // namespace

struct Engine::Impl {
    // Started, live behaviours, one list per frame callback (physics step, frame, late frame), each
    // holding only those that have the callback; removed ones leave null slots, compacted later.
    std::vector<Behaviour*> lists[3];
    // Null slots left in the three lists together; at 0 there is nothing to compact.
    size_t holes = 0;
    // Holds ids, since a behaviour may be removed before its start comes round.
    std::vector<ObjectId> startQueue;
    std::vector<Removal> removals;  // a min-heap by (due, seq)
    uint64_t seq = 0;
    int batchDepth = 0;
    // An object can be in here several times, once for its creation and once for each component
    // added. The awakened_ and live_ flags keep the repeats from calling anything twice.
    std::vector<ObjectId> batchObjects;
    std::vector<SceneEntry> scenes;
    // A position in `scenes`, not a build index; -1 when no change is waiting.
    int pendingScene = -1;
    std::vector<AsyncLoad> asyncLoads;
    Scene* building = nullptr;
};

Engine::Engine()
    : impl_(std::make_unique<Impl>()),
      scheduler_(std::make_unique<Scheduler>(*this)),
      keptAlive_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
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
    scheduler_.reset();
    active_.reset();
    keptAlive_.reset();
    moduleCache_.clear();
    modules_.clear();
    gCurrent = previous_;
    ObjectTable::makeRunning(gCurrent ? &gCurrent->objects_ : nullptr);
}

// The counter is shared by all engines, so a number is not handed out twice even when several
// engines exist.
size_t Engine::nextModuleSlot() {
    static size_t next = 0;
    return next++;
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
    // A negative or non-finite scale becomes 0, which stops scaled time while unscaled time goes
    // on.
    if (!std::isfinite(s) || s < 0) s = 0;
    if (s == timeScale_) return;
    timeScale_ = s;
    events_.write("timescale", {{"value", s}});
}

// ---------------------------------------------------------------- frame loop

// Modules are walked by index: a module may be added while the frame runs (the first use of one
// adds it), which would invalidate iterators.
void Engine::runFrame(double dt) {
    // A bad frame time counts as a frame of no length: the callbacks still run, but no clock
    // moves.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ++frame_;
    unscaledDelta_ = dt;
    unscaledTime_ += dt;
    delta_ = dt * timeScale_;
    time_ += delta_;

    // Comes before runStarts so that the behaviours of a newly built scene get their start in this
    // same frame.
    applySceneChange();
    runStarts();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->sampleInput();

    // Physics runs in whole steps of scaled time. With steps of 0.02 s, a 0.05 s frame makes two
    // and leaves 0.01 s for the next; at time scale 0 nothing is added.
    fixedAccumulator_ += delta_;
    // A small tolerance so that 0.02 s frames step exactly once despite rounding.
    while (fixedAccumulator_ >= kFixedDelta - 1e-9) {
        fixedAccumulator_ -= kFixedDelta;
        runFixedStep();
    }

    callEach<FrameCall::Frame>();
    scheduler_->runDue();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->animate(static_cast<float>(delta_));
    callEach<FrameCall::LateFrame>();
    // After every lateUpdate, so that modules such as the audio see what behaviours changed in
    // this frame.
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->lateFrame();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->draw();
    // Removals wait until after drawing, so an object destroyed during the frame is still drawn in
    // it.
    runRemovals();
    // Moving the entries is only possible here, when no callEach is walking the lists.
    compactFrameList();
}

void Engine::runStarts() {
    std::vector<ObjectId> queue;
    // The queue is taken out first: a behaviour that a start() enables goes into the fresh queue
    // and starts in the next frame.
    queue.swap(impl_->startQueue);
    for (ObjectId id : queue) {
        auto* b = dynamic_cast<Behaviour*>(Object::resolve(id));
        if (!b) continue;
        // Cleared even when the start is skipped below. A behaviour switched off while it waited
        // can then be queued again the next time it is enabled.
        b->startQueued_ = false;
        if (b->started_ || !b->live_) continue;
        b->started_ = true;
        b->start();
        // start() may have switched the behaviour off, and then it must not enter the lists.
        if (b->live_) addToFrameLists(b);
    }
}

void Engine::runFixedStep() {
    inFixedStep_ = true;
    callEach<FrameCall::PhysicsStep>();
    // Waiting routines resume after fixedUpdate and before the modules step, so what both change
    // is in place for this step.
    scheduler_->resumePhysicsWaiters();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->physicsStep(static_cast<float>(kFixedDelta));
    inFixedStep_ = false;
}

// Closes the gaps without changing the order, and writes each behaviour's new index back: [A,
// null, B] becomes [A, B] and B's slot goes from 2 to 1. dropFromList relies on these indices.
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

void Engine::addToFrameLists(Behaviour* b) {
    for (FrameCall call : kFrameCalls) {
        const auto k = static_cast<size_t>(call);
        // Passes over a list the behaviour is already in, and callbacks found to be the empty
        // default.
        if (b->slots_[k] >= 0 || (b->skipped_ & Behaviour::callBit(call))) continue;
        b->slots_[k] = static_cast<int>(impl_->lists[k].size());
        impl_->lists[k].push_back(b);
    }
}

void Engine::dropFromList(Behaviour* b, FrameCall call) {
    const auto k = static_cast<size_t>(call);
    if (b->slots_[k] < 0) return;
    // The place is emptied rather than erased, so the slots of other behaviours stay right and a
    // walk in progress misses nobody.
    impl_->lists[k][static_cast<size_t>(b->slots_[k])] = nullptr;
    b->slots_[k] = -1;
    ++impl_->holes;
}

template <FrameCall call> void Engine::callEach() {
    // Behaviours lie wherever they were made; the list is dense. Asking for the ones a few places
    // ahead lets their memory arrive while the current one runs.
    constexpr size_t kAhead = 8;
    auto& list = impl_->lists[static_cast<size_t>(call)];
    // The length is fixed at the beginning: behaviours added during the walk are first called in
    // the next one. Going by index also stands a reallocation of the list.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(list[i + kAhead]);
        Behaviour* b = list[i];
        if (!b) continue;
        if constexpr (call == FrameCall::PhysicsStep) b->fixedUpdate();
        else if constexpr (call == FrameCall::Frame) b->update();
        else b->lateUpdate();
        // The slot is still b's unless the call removed it; a default body marks itself skipped.
        if (list[i] == b && (b->skipped_ & Behaviour::callBit(call))) dropFromList(b, call);
    }
}

// ---------------------------------------------------------------- objects

void Engine::beginBatch() { ++impl_->batchDepth; }

void Engine::endBatch() {
    assert(impl_->batchDepth > 0);
    if (--impl_->batchDepth > 0) return;
    // The list is emptied before waking, because the callbacks may open batches of their own, and
    // those must gather only their own objects.
    std::vector<ObjectId> made;
    made.swap(impl_->batchObjects);
    wake(made);
}

void Engine::wake(const std::vector<ObjectId>& objects) {
    // Everything is created (awake) before anything is enabled. A callback may remove or switch
    // off objects further down the list: each is looked up again when its turn comes.
    for (ObjectId id : objects) {
        auto* g = dynamic_cast<GameObject*>(Object::resolve(id));
        if (!g || !g->activeInHierarchy_) continue;
        // The size is read again each round, since an awake() may add components to the same
        // object.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (!c->awakened_) {
                c->awakened_ = true;
                c->awake();
            }
        }
    }
    // A separate pass, so that an onEnable can count on the awake() of the other active objects in
    // the list having run.
    for (ObjectId id : objects) {
        auto* g = dynamic_cast<GameObject*>(Object::resolve(id));
        if (!g || !g->activeInHierarchy_) continue;
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (auto* b = g->components_[i]->as<Behaviour>(); b && b->enabled_ && !b->live_ && b->awakened_)
                enableBehaviour(b);
    }
}

// A deactivation passes endRoutines as true. A removal passes false, and teardown stops the
// routines later, just before onDestroy.
void Engine::sleep(GameObject* g, bool endRoutines) {
    // An onDisable may remove the object there and then (with its parent, say): nothing of it is
    // touched after that.
    const ObjectId id = g->id();
    // The counter spares lookups: while it has not moved no object was freed, and the pointer is
    // still good.
    const uint64_t freedBefore = removalsFreed_;
    for (size_t i = 0; i < g->components_.size(); ++i)
        if (auto* b = g->components_[i]->as<Behaviour>()) {
            if (b->live_) {
                disableBehaviour(b);
                if (removalsFreed_ != freedBefore && Object::resolve(id) != g) return;
            }
            if (endRoutines) scheduler_->stopRoutines(b);
        }
}

// A child is owned by its parent's ownedChildren_ and ordered by the parent transform's children_;
// a root is owned by its scene. removeNow has to undo the same lists.
GameObject* Engine::createObject(const std::string& name, Transform* parent) {
    auto* go = new GameObject();
    go->name_ = name;
    go->engine_ = this;
    if (parent) {
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
        parent->gameObject()->ownedChildren_.emplace_back(go);
        // Under an inactive parent the new object is inactive too, and its components are not
        // awakened until it is activated.
        go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    } else {
        Scene* s = impl_->building ? impl_->building : active_.get();
        if (!s) {
            // Without any scene, a nameless one is made on the spot so that the root has an owner.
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
    // While a batch is open nothing is called; the object is noted and endBatch wakes it when it
    // is complete.
    if (impl_->batchDepth > 0) {
        impl_->batchObjects.push_back(go->id());
        return;
    }
    if (!go->activeInHierarchy_) return;
    // Set before the call, so that an awake() which leads back to wake() does not run a second
    // time.
    c->awakened_ = true;
    c->awake();
    // The activity is read again because awake() may have switched the object off.
    if (auto* b = c->as<Behaviour>(); b && b->enabled_ && !b->live_ && go->activeInHierarchy_) enableBehaviour(b);
}

// Lists the objects whose activity must change, parents before children, and leaves the flags to
// the caller. When a parent is switched on, a child whose own flag is off stays inactive, and so
// does everything under it.
static void setHierarchyFlags(GameObject* go, bool parentActive, std::vector<GameObject*>& changed) {
    bool now = go->activeSelf() && parentActive;
    if (now != go->activeInHierarchy()) changed.push_back(go);
    // Contents waiting for the first activation are made now, still inactive, so that the walk
    // below finds them as it would have found them had they been built with the scene.
    if (now && go->deferredContents()) go->buildDeferredContents();
    for (int i = 0; i < go->transform()->childCount(); ++i)
        setHierarchyFlags(go->transform()->child(i)->gameObject(), now, changed);
}

void Engine::activeChanged(GameObject* root, bool nowActive) {
    std::vector<GameObject*> changed;
    bool parentActive = !root->transform_.parent_ || root->transform_.parent_->gameObject()->activeInHierarchy_;
    setHierarchyFlags(root, parentActive, changed);
    // Every flag is flipped before any callback runs, so callbacks find the whole subtree in its
    // new state.
    for (GameObject* g : changed) g->activeInHierarchy_ = !g->activeInHierarchy_;
    if (!changed.empty())
        for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->activeChanged(*root, nowActive);
    if (impl_->batchDepth > 0) {
        for (GameObject* g : changed) impl_->batchObjects.push_back(g->id());
        return;
    }
    // Ids instead of pointers, because a callback may remove objects further down the list.
    std::vector<ObjectId> ids;
    ids.reserve(changed.size());
    for (GameObject* g : changed) ids.push_back(g->id());
    if (nowActive) {
        wake(ids);
    } else {
        for (ObjectId id : ids)
            if (auto* g = dynamic_cast<GameObject*>(Object::resolve(id))) sleep(g, true);
    }
}

void Engine::behaviourEnabledChanged(Behaviour* b) {
    // Nothing is lost by returning here: wake() reads enabled_ when the batch ends or the object
    // becomes active.
    if (impl_->batchDepth > 0 || !b->gameObject()->activeInHierarchy_ || !b->awakened_) return;
    if (b->enabled_ && !b->live_) enableBehaviour(b);
    else if (!b->enabled_ && b->live_) disableBehaviour(b);
}

void Engine::enableBehaviour(Behaviour* b) {
    // Set before onEnable, so that a behaviour which disables itself in there is seen as live and
    // gets its onDisable.
    b->live_ = true;
    b->onEnable();
    if (!b->live_) return;  // it disabled itself
    // The first enabling queues start(), and the frame callbacks wait for it. A behaviour that has
    // started goes straight back into the lists.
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
    // Marked and taken off the lists before the callback: onDisable may remove the behaviour, so
    // nothing of it is touched afterwards.
    b->live_ = false;
    for (FrameCall call : kFrameCalls) dropFromList(b, call);
    b->onDisable();
}

GameObject* Engine::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    // The batch holds back awake and onEnable until the copy is filled and placed, so they see its
    // final position. Inside an outer batch they wait for that one to end.
    beginBatch();
    GameObject* copy = createObject(original.name(), parent);
    if (const TypeDirectory* types = typeDirectory())
        types->copyInto(original, *copy,
                        [this](const std::string& name, Transform* under) { return createObject(name, under); });
    copy->transform()->setPosition(position);
    copy->transform()->setRotation(rotation);
    endBatch();
    return copy;
}

GameObject* Engine::instantiate(const GameObject& original, Transform* parent) {
    const Transform* t = original.transform();
    // Keeps the original's position and rotation, whatever the new parent is.
    return instantiate(original, t->position(), t->rotation(), parent);
}

GameObject* Engine::instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, Transform* parent) {
    return instantiate(tmpl.root(), position, rotation, parent);
}

void Engine::destroy(GameObject* object, float delay) {
    if (!object || object->dormant_) return;
    // A negative or non-finite delay means the end of this frame. Delays run on scaled time, so
    // they stand still at time scale 0.
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    impl_->removals.push_back({object->id(), time_ + delay, impl_->seq++});
    std::push_heap(impl_->removals.begin(), impl_->removals.end(), RemovalLater{});
}

void Engine::destroy(Component* component, float delay) {
    // The transform is part of the object and cannot be removed by itself.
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
    // Only roots are owned by a scene, so the whole tree that holds the object is moved.
    Transform* root = object->transform()->root();
    GameObject* go = root->gameObject();
    if (go->scene_ == keptAlive_.get()) return;
    auto& roots = go->scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [go](auto& p) { return p.get() == go; });
    if (it == roots.end()) return;
    // Only the ownership moves: the object keeps its address, and pointers to it stay good.
    keptAlive_->roots_.push_back(std::move(*it));
    roots.erase(it);
    go->scene_ = keptAlive_.get();
    go->keptAlive_ = true;
    ++GameObject::orderVersion_;
}

void Engine::runRemovals() {
    // Removals asked for by the callbacks of a removal are handled in the same frame.
    auto& heap = impl_->removals;
    // Each pass takes what the last one's callbacks asked for. The limit keeps callbacks that go
    // on destroying new objects from holding the frame forever; what is left waits for the next
    // frame.
    for (int pass = 0; pass < 64 && !heap.empty(); ++pass) {
        std::vector<Removal> due;
        while (!heap.empty() && heap.front().due <= time_ + kDueEpsilon) {
            std::pop_heap(heap.begin(), heap.end(), RemovalLater{});
            due.push_back(heap.back());
            heap.pop_back();
        }
        if (due.empty()) return;
        // The heap gives them by due time, but they run in the order of the requests. If A was
        // asked for first and due at 5.0, and B later but due at 4.9, a frame that finds both due
        // removes A first.
        std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.seq < b.seq; });
        for (auto& r : due) {
            // An object removed in the meantime resolves to null, and then neither branch runs.
            // Destroying something twice is therefore harmless.
            Object* o = Object::resolve(r.target);
            if (auto* g = dynamic_cast<GameObject*>(o)) removeNow(g);
            else if (auto* c = dynamic_cast<Component*>(o)) removeComponentNow(c);
        }
    }
}

// Runs onDestroy for the object's components and then for its children, but frees nothing; the
// caller releases the ownership. Returns false when a callback has already freed the object, which
// must not be touched then.
bool Engine::teardown(GameObject* go) {
    const ObjectId id = go->id();
    const uint64_t freedBefore = removalsFreed_;
    auto alive = [&] { return removalsFreed_ == freedBefore || Object::resolve(id) == go; };
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        // Components whose onDestroy has had its turn are passed over if a callback leads here
        // again.
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        if (auto* b = c->as<Behaviour>()) scheduler_->stopRoutines(b);
        if (c->awakened_) c->onDestroy();
        if (!alive()) return false;
    }
    auto& children = go->transform_.children_;
    for (size_t i = 0; i < children.size();) {
        Transform* child = children[i];
        // The result is not needed: the child may be gone while this object lives, and alive()
        // answers for this one.
        teardown(child->gameObject());
        if (!alive()) return false;
        if (i < children.size() && children[i] == child) ++i;  // else it was removed: [i] is the next
    }
    return true;
}

void Engine::removeNow(GameObject* go) {
    // Lets a callback ask for the removal of an object already being removed without starting
    // over.
    if (go->destroyQueued_) return;
    go->destroyQueued_ = true;
    if (go->activeInHierarchy_) {
        // Disabled first, then removed, like a deactivation followed by removal. The subtree is
        // listed (depth first, parents before children) before any callback runs. The lists are
        // kept for the next removal: a big scene's unload would otherwise grow one each time; a
        // removal that a callback starts takes the next list. A callback may remove, there and
        // then, objects listed after it (or this one's parent, with this one): once a removal
        // has freed objects, each is looked up by its handle before it is touched.
        struct Listed {
            GameObject* object;
            ObjectId id;
        };
        thread_local std::vector<std::vector<Listed>> lists;
        thread_local size_t depth = 0;
        if (lists.size() <= depth) lists.resize(depth + 1);
        // Moved out, because a nested removal may resize `lists` and would leave a reference into
        // it dangling.
        std::vector<Listed> subtree = std::move(lists[depth]);
        subtree.clear();
        struct Walk {
            static void list(GameObject* g, std::vector<Listed>& out) {
                out.push_back({g, g->id()});
                for (Transform* c : g->transform_.children_) list(c->gameObject(), out);
            }
        };
        Walk::list(go, subtree);
        const uint64_t freedBefore = removalsFreed_;
        ++depth;
        for (const Listed& l : subtree) {
            if (removalsFreed_ != freedBefore && Object::resolve(l.id) != l.object) continue;
            GameObject* g = l.object;
            if (!g->activeInHierarchy_) continue;
            // Cleared before the callbacks, so that an object which comes up again in a nested
            // removal is not put to sleep twice.
            g->activeInHierarchy_ = false;
            sleep(g, false);  // its routines end with the removal's callbacks
        }
        --depth;
        // Worked out while `subtree` still holds the handle; the next line gives the list away.
        const bool gone = removalsFreed_ != freedBefore && Object::resolve(subtree.front().id) != go;
        lists[depth] = std::move(subtree);
        if (gone) return;
    }
    const ObjectId id = go->id();
    if (!teardown(go) || !Object::resolve(id)) return;
    // Release ownership: from the parent, or from the scene.
    Transform* parent = go->transform_.parent_;
    if (parent) {
        auto& order = parent->children_;
        order.erase(std::find(order.begin(), order.end(), &go->transform_));
        auto& own = parent->gameObject()->ownedChildren_;
        auto it = std::find_if(own.begin(), own.end(), [go](auto& p) { return p.get() == go; });
        if (it != own.end()) {
            // The pointer is taken out before the erase, so the destructor runs only after the
            // lists are in order again and the count has gone up.
            std::unique_ptr<GameObject> doomed = std::move(*it);
            own.erase(it);
            // sleep, teardown and the loop above compare this count to learn that pointers they
            // hold may have gone stale.
            ++removalsFreed_;
        }
    } else if (Scene* s = go->scene_) {
        auto& roots = s->roots_;
        auto it = findOwned(roots, go);
        if (it != roots.end()) {
            std::unique_ptr<GameObject> doomed = std::move(*it);
            roots.erase(it);
            ++removalsFreed_;
        }
    }
}

void Engine::removeComponentNow(Component* c) {
    // Also stops a component that asks for its own removal again from its onDisable's successor,
    // onDestroy.
    if (c->destroyed_) return;
    GameObject* go = c->gameObject();
    if (auto* b = c->as<Behaviour>()) {
        if (b->live_) disableBehaviour(b);
        scheduler_->stopRoutines(b);
    }
    c->destroyed_ = true;
    if (c->awakened_) c->onDestroy();
    auto& v = go->components_;
    auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
    if (it != v.end()) {
        v.erase(static_cast<size_t>(it - v.begin()));
        go->componentsChanged();
    }
}

// Goes depth first, parent before children. A false from fn ends the whole walk, not just this
// branch, which is how the searches stop at their first find.
static bool visit(GameObject& g, const std::function<bool(GameObject&)>& fn) {
    if (!fn(g)) return false;
    for (int i = 0; i < g.transform()->childCount(); ++i)
        if (!visit(*g.transform()->child(i)->gameObject(), fn)) return false;
    return true;
}

void Engine::forEachObject(const std::function<bool(GameObject&)>& fn) const {
    // The active scene comes first, so a search prefers its objects to kept ones. Inactive objects
    // are visited too, and callers filter them out where needed.
    for (Scene* s : {active_.get(), keptAlive_.get()}) {
        if (!s) continue;
        for (size_t i = 0; i < s->roots_.size(); ++i)
            if (!visit(*s->roots_[i], fn)) return;
    }
}

size_t Engine::objectCount() const {
    size_t n = 0;
    forEachObject([&](GameObject&) {
        ++n;
        return true;
    });
    return n;
}

GameObject* Engine::find(const std::string& name) const {
    GameObject* found = nullptr;
    forEachObject([&](GameObject& g) {
        if (g.activeInHierarchy() && g.name() == name) found = &g;
        // True keeps the walk going while nothing has been found.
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
    // A known name is replaced where it stands, so positions held by a pending or asynchronous
    // load still lead to the right scene.
    for (auto& e : impl_->scenes)
        if (e.name == name) {
            e.buildIndex = buildIndex;
            e.build = std::move(build);
            return;
        }
    impl_->scenes.push_back({name, buildIndex, std::move(build)});
}

static int findEntry(const std::vector<SceneEntry>& v, const std::string& name) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].name == name) return static_cast<int>(i);
    return -1;
}
// Returns the position in the list, which need not equal the build index. If two scenes share an
// index, the one registered first is found.
static int findEntry(const std::vector<SceneEntry>& v, int index) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].buildIndex == index) return static_cast<int>(i);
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
    if (e < 0) {
        log("Scene '" + name + "' is not in the build");
        return false;
    }
    // Only notes the request. The change is made at the beginning of a frame by applySceneChange,
    // and a later request before then replaces this one.
    impl_->pendingScene = e;
    return true;
}

bool Engine::loadScene(int buildIndex) {
    int e = findEntry(impl_->scenes, buildIndex);
    if (e < 0) {
        log("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
        return false;
    }
    impl_->pendingScene = e;
    return true;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(const std::string& name) {
    int e = findEntry(impl_->scenes, name);
    // An unknown scene gives a null operation, which the caller has to check for.
    if (e < 0) {
        log("Scene '" + name + "' is not in the build");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    impl_->asyncLoads.push_back({op, e});
    return op;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(int buildIndex) {
    int e = findEntry(impl_->scenes, buildIndex);
    if (e < 0) {
        log("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
        return nullptr;
    }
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
        // The small tolerance makes up for rounding when steps of 0.3 are added up to 0.9.
        if (a.op->progress >= 0.9f - 1e-6f && a.op->allowSceneActivation) {
            a.op->progress = 1;
            a.op->isDone = true;
            // When several loads complete in one frame each is marked done, but only the last
            // one's scene is built. It also replaces a scene asked for through loadScene.
            impl_->pendingScene = a.entry;
        } else {
            stillLoading.push_back(a);
        }
    }
    impl_->asyncLoads.swap(stillLoading);

    if (impl_->pendingScene < 0) return;
    // A copy, because callbacks and the builder may register scenes, which can move the list's
    // elements.
    SceneEntry entry = impl_->scenes[static_cast<size_t>(impl_->pendingScene)];
    // Cleared before any callback runs, so that a scene requested during this change is kept for
    // the next frame.
    impl_->pendingScene = -1;

    if (active_) {
        // The old scene's objects go, with their callbacks, before the new scene is built. Objects
        // kept alive belong to another scene and are not touched.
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
        // Emptied before the batch is closed, so that nothing of a half-built scene is awakened.
        impl_->batchObjects.clear();
        endBatch();
        return;
    }
    // Modules and the event log hear of the scene before endBatch wakes its objects, so events
    // written by an awake() come after the scene's own.
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->sceneLoaded(*active_);
    events_.write("scene", {{"name", entry.name}, {"build", entry.buildIndex}});
    endBatch();
}

}  // namespace ms
