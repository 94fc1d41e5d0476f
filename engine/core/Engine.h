#pragma once
// The engine: owns the scenes and their objects, runs the frame loop, keeps time, delayed calls
// and routines, and hosts the modules (physics, animation, input, drawing ...).
//
// One frame, in order:
//  1. a pending scene change is applied;
//  2. start callbacks of behaviours enabled since the last frame;
//  3. input is sampled;
//  4. physics: scaled time accumulates; for each whole 0.02 s: fixedUpdate, routines waiting for
//     a physics step, one simulation step, then contact callbacks;
//  5. update;
//  6. delayed calls and routines that are due;
//  7. animators;
//  8. lateUpdate;
//  9. drawing;
// 10. removals that are due.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace ms {

class Template;

// A subsystem that takes part in the frame. Every hook is optional.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void sceneLoaded(Scene&) {}
    // An object was switched on or off and with it its subtree (`root` and its children).
    virtual void activeChanged(GameObject& /*root*/, bool /*nowActive*/) {}
    virtual void sampleInput() {}
    virtual void physicsStep(float dt) {}  // simulate and deliver contact callbacks
    virtual void animate(float dt) {}
    virtual void lateFrame() {}  // after lateUpdate, before drawing
    virtual void draw() {}
};

struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

using SceneBuilder = std::function<bool(Scene&)>;  // false: the scene could not be built

class Engine {
public:
    static constexpr double kFixedDelta = 0.02;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this run (the one constructed last and still alive).
    static Engine& current();
    static bool exists();

    // ---- frame loop
    void runFrame(double unscaledDelta);
    int frameCount() const { return frame_; }

    // ---- time (seconds)
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return static_cast<float>(delta_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    float fixedDeltaTime() const { return static_cast<float>(kFixedDelta); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s);
    bool inFixedStep() const { return inFixedStep_; }

    // ---- objects
    // Creates an active object in the active scene (or under `parent`).
    GameObject* createObject(const std::string& name, Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    // Removes at the end of this frame, or once `delay` seconds of scaled time have passed.
    void destroy(GameObject* object, float delay = 0);
    void destroy(Component* component, float delay = 0);
    void destroyImmediate(GameObject* object);
    // The object (a root) survives scene changes.
    void keepAlive(GameObject* object);

    GameObject* find(const std::string& name) const;        // active objects only
    GameObject* findWithTag(const std::string& tag) const;  // first active one
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    template <class T> T* findObjectOfType() const {
        T* found = nullptr;
        forEachObject([&](GameObject& g) {
            if (!found && g.activeInHierarchy()) found = g.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        forEachObject([&](GameObject& g) {
            if (g.activeInHierarchy())
                for (T* c : g.getComponents<T>()) out.push_back(c);
            return true;
        });
        return out;
    }
    // Visits every object of the loaded scenes depth first; stop by returning false.
    void forEachObject(const std::function<bool(GameObject&)>& fn) const;
    size_t objectCount() const;

    // ---- scenes
    void registerScene(const std::string& name, int buildIndex, SceneBuilder build);
    bool hasScene(const std::string& name) const;
    // Applied at the start of the next frame. Returns false for a name not in the build.
    bool loadScene(const std::string& name);
    bool loadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
    Scene* activeScene() const { return active_.get(); }
    // True when the last scene change failed to build, or a part of the scene built later did
    // (the run should stop).
    bool sceneFailed() const { return sceneFailed_; }
    void failScene() { sceneFailed_ = true; }
    std::vector<std::string> sceneNames() const;

    // The slots of this engine's objects.
    ObjectTable& objects() { return objects_; }

    // ---- modules
    template <class T> T* module() const {
        // Looked up often (every physics query asks for its world): each type's answer is kept
        // until a module is added.
        const size_t slot = moduleSlot<T>();
        if (slot < moduleCache_.size() && moduleCache_[slot].known) return static_cast<T*>(moduleCache_[slot].module);
        T* found = nullptr;
        for (auto& m : modules_)
            if ((found = dynamic_cast<T*>(m.get()))) break;
        if (slot >= moduleCache_.size()) moduleCache_.resize(slot + 1);
        moduleCache_[slot] = {found, true};
        return found;
    }
    // The installed module of type T; a missing one is a programmer error, reported by name.
    template <class T> T& requireModule(const char* name) const {
        if (T* m = module<T>()) return *m;
        throw std::logic_error(std::string("the ") + name + " module is not installed (see engine/runtime/Modules.h)");
    }
    template <class T, class... Args> T* addModule(Args&&... args) {
        moduleCache_.clear();
        modules_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T*>(modules_.back().get());
    }

    // The enabled components of type T in this engine (see LiveList.h).
    template <class T> LiveList<T>& live() {
        const size_t key = liveListKey<T>();
        if (key >= live_.size()) live_.resize(key + 1);
        if (!live_[key]) live_[key] = std::make_unique<LiveList<T>>();
        return static_cast<LiveList<T>&>(*live_[key]);
    }

    // ---- services of the run
    Random& random() { return random_; }
    EventLog& events() { return events_; }
    void log(const std::string& text);  // the debug log: stderr when verbose, and the event log
    void setVerboseLog(bool v) { verboseLog_ = v; }
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // ---- used by the object model
    void componentAdded(Component* c);
    void activeChanged(GameObject* go, bool nowActive);
    void behaviourEnabledChanged(Behaviour* b);
    Scheduler& scheduler() { return *scheduler_; }
    // Objects made while a batch is open wait for endBatch to be woken (awake, then enable).
    void beginBatch();
    void endBatch();

private:
    struct Impl;
    void applySceneChange();
    void runStarts();
    void runFixedStep();
    void runRemovals();
    // Awake, then enable, the behaviours of objects that became active (each object alone, not
    // its children: callers list every object that changed).
    void wake(const std::vector<ObjectId>& objects);
    // Disables the live behaviours of an object that became inactive; with endRoutines, ends
    // their routines too.
    void sleep(GameObject* go, bool endRoutines);
    void enableBehaviour(Behaviour* b);
    void disableBehaviour(Behaviour* b);
    void removeNow(GameObject* go);
    void removeComponentNow(Component* c);
    // Runs the subtree's onDestroy callbacks; false when a callback removed `go` itself.
    bool teardown(GameObject* go);
    void compactFrameList();
    void addToFrameLists(Behaviour* b);
    void dropFromList(Behaviour* b, FrameCall list);
    template <FrameCall call> void callEach();

    ObjectTable objects_;  // first in, last out: every object below leaves it before it goes
    std::unique_ptr<Impl> impl_;
    uint64_t removalsFreed_ = 0;  // removals that freed their objects: callbacks may free what a removal listed
    std::unique_ptr<Scheduler> scheduler_;
    std::vector<std::unique_ptr<LiveListBase>> live_;  // by liveListKey<T>()
    std::vector<std::unique_ptr<EngineModule>> modules_;
    struct CachedModule {
        void* module = nullptr;  // the T* that module<T>() found
        bool known = false;
    };
    mutable std::vector<CachedModule> moduleCache_;  // by moduleSlot<T>()
    static size_t nextModuleSlot();
    template <class T> static size_t moduleSlot() {
        static const size_t slot = nextModuleSlot();
        return slot;
    }
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> keptAlive_;
    Random random_;
    EventLog events_;
    bool verboseLog_ = false;
    bool quit_ = false;
    bool sceneFailed_ = false;
    bool inFixedStep_ = false;
    int frame_ = 0;
    double time_ = 0, unscaledTime_ = 0, delta_ = 0, unscaledDelta_ = 0, fixedAccumulator_ = 0;
    float timeScale_ = 1;
    Engine* previous_ = nullptr;
};

// Shorthands for behaviours. Those that ask about time, the log or the engine itself mean the
// running engine: a behaviour's frame callbacks run only inside its own engine's frame. Those that
// act on an object go to the engine that owns it.
inline Engine& engine() { return Engine::current(); }
inline float time() { return static_cast<float>(Engine::current().time()); }
inline float deltaTime() { return Engine::current().deltaTime(); }
inline void debugLog(const std::string& text) { Engine::current().log(text); }
inline void destroy(GameObject* o, float delay = 0) {
    if (o && o->engine()) o->engine()->destroy(o, delay);
}
inline void destroy(Component* c, float delay = 0) {
    if (c && c->gameObject() && c->gameObject()->engine()) c->gameObject()->engine()->destroy(c, delay);
}

// The enabled components of type T in the running engine, in the order they were enabled; empty
// when no engine runs.
template <class T> const std::vector<T*>& liveObjects() {
    if (!Engine::exists()) {
        static const std::vector<T*> none;
        return none;
    }
    return Engine::current().live<T>().items();
}
// Changes whenever a T joins or leaves the running engine's list.
template <class T> uint64_t liveVersion() { return Engine::exists() ? Engine::current().live<T>().version() : 0; }
// Listed types call these from onEnable and onDisable: the item joins and leaves the list of the
// engine that owns its object.
template <class T> void listLive(T* item) {
    if (Engine* home = item->gameObject() ? item->gameObject()->engine() : nullptr) home->live<T>().add(item);
}
template <class T> void unlistLive(T* item) {
    if (Engine* home = item->gameObject() ? item->gameObject()->engine() : nullptr) home->live<T>().remove(item);
}

}  // namespace ms
