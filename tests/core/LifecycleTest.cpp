#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/support/Recorder.h"

using namespace ms;
using mstest::CallLog;
using mstest::Recorder;

namespace {

// The log is kept as a raw pointer, so it must outlive the engine. On an inactive object, closing
// the batch wakes nothing: awake then comes with the first activation.
Recorder* addRecorder(GameObject* go, CallLog& log, const std::string& label) {
    // Added while the engine batches, so that the log is set before awake runs.
    Engine::current().beginBatch();
    auto* r = go->addComponent<Recorder>();
    r->log = &log;
    r->label = label;
    Engine::current().endBatch();
    return r;
}

// Removes another object at once when it is switched off.
class RemoverOnDisable : public Recorder {
public:
    GameObject* victim = nullptr;

protected:
    void onDisable() override {
        Recorder::onDisable();
        if (victim) Engine::current().destroyImmediate(victim);
    }
};

}  // namespace

TEST(Lifecycle, FirstFrameOrder) {
    CallLog log;  // outlives the engine, whose teardown still reports
    Engine e;
    GameObject* go = e.createObject("a");
    addRecorder(go, log, "a");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a.awake", "a.enable"}));
    // A step of 0.02 is long enough for one physics step. With 1/60 the first frame would have no
    // "a.fixed".
    e.runFrame(0.02);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.fixed", "a.update", "a.late"}));
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    CallLog log;  // outlives the engine, whose teardown still reports
    Engine e;
    GameObject* go = e.createObject("a");
    go->setActive(false);
    addRecorder(go, log, "a");
    e.runFrame(1.0 / 60);
    EXPECT_TRUE(log.lines.empty());
    // Waking happens inside setActive, so both lines are there before another frame runs.
    go->setActive(true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a.awake", "a.enable"}));
    go->setActive(false);
    go->setActive(true);
    EXPECT_EQ(log.count("a.awake"), 1);
    EXPECT_EQ(log.count("a.enable"), 2);
    EXPECT_EQ(log.count("a.disable"), 1);
}

namespace {
// Removes another object from its awake, as a spawner replacing a placeholder might.
class Remover : public Recorder {
public:
    GameObject* victim = nullptr;

protected:
    void awake() override {
        Recorder::awake();
        // Has to be the immediate form: destroy would leave the victim in place until the end of
        // the frame, and it would still be woken.
        if (victim) Engine::current().destroyImmediate(victim);
    }
};
}  // namespace

// Waking a subtree or a batch looks each object up again: one removed by an earlier awake is
// skipped, and the rest still wake, every awake before any enable.
TEST(Lifecycle, AwakeThatRemovesAnotherObjectOfTheSameWaking) {
    // The same tree is woken in two ways: straight from setActive, or from endBatch after the
    // activation was held back.
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch" : "activation");
        CallLog log;
        Engine e;
        GameObject* root = e.createObject("root");
        root->setActive(false);
        GameObject* a = e.createObject("a", root->transform());
        GameObject* b = e.createObject("b", root->transform());
        GameObject* c = e.createObject("c", root->transform());
        if (batch) e.beginBatch();
        // The fields can be filled in after adding, even without a batch, because the inactive
        // root keeps awake from running yet.
        auto* remover = a->addComponent<Remover>();
        remover->log = &log;
        remover->label = "a";
        remover->victim = b;
        addRecorder(b, log, "b");
        addRecorder(c, log, "c");
        if (batch) {
            root->setActive(true);
            e.endBatch();
        } else {
            root->setActive(true);
        }
        // b leaves no line at all, and both awakes come before the first enable.
        EXPECT_EQ(log.lines, (std::vector<std::string>{"a.awake", "c.awake", "a.enable", "c.enable"}));
        EXPECT_EQ(root->transform()->childCount(), 2);
    }
}

TEST(Lifecycle, ObjectCreatedDuringFrameStartsNextFrame) {
    struct Spawner : Behaviour {
        CallLog* log = nullptr;
        // Limits the spawning to one object. Without it the second frame would create another "b".
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            GameObject* child = Engine::current().createObject("b");
            Engine::current().beginBatch();
            auto* r = child->addComponent<Recorder>();
            r->log = log;
            r->label = "b";
            Engine::current().endBatch();
        }
    };
    CallLog log;  // outlives the engine, whose teardown still reports
    Engine e;
    auto* s = e.createObject("s")->addComponent<Spawner>();
    s->log = &log;
    // b is created in the middle of this frame's updates: it wakes there and then, but its start
    // and first update wait for the next frame.
    e.runFrame(1.0 / 60);
    EXPECT_TRUE(log.has("b.awake"));
    EXPECT_FALSE(log.has("b.start"));
    EXPECT_FALSE(log.has("b.update"));
    e.runFrame(1.0 / 60);
    EXPECT_TRUE(log.has("b.start"));
    EXPECT_LT(log.indexOf("b.start"), log.indexOf("b.update"));
}

TEST(Lifecycle, DestroyRemovesAtEndOfFrameWithDisableThenDestroy) {
    CallLog log;  // outlives the engine, whose teardown still reports
    Engine e;
    GameObject* parent = e.createObject("p");
    GameObject* child = e.createObject("c", parent->transform());
    addRecorder(parent, log, "p");
    addRecorder(child, log, "c");
    e.runFrame(1.0 / 60);
    // Handles are taken before the removal, since the raw pointers are not usable after it.
    Ref<GameObject> ref(parent);
    Ref<GameObject> childRef(child);
    // Drops the first frame's lines, so the positions compared below all come from the frame of
    // the removal.
    log.lines.clear();
    e.destroy(parent);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    e.runFrame(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // The object still gets its update in its last frame. The child goes with its parent, and its
    // own disable must precede its own destroy; no order between the two objects is required.
    EXPECT_LT(log.indexOf("p.update"), log.indexOf("p.disable"));
    EXPECT_LT(log.indexOf("p.disable"), log.indexOf("p.destroy"));
    EXPECT_LT(log.indexOf("c.disable"), log.indexOf("c.destroy"));
}

// A removal started from a callback of another runs whole, and the first goes on with the rest of
// the objects it listed: every object is switched off before any is destroyed, once each.
TEST(Lifecycle, ARemovalStartedByARemovalsCallbackRunsWhole) {
    CallLog log;
    Engine e;
    GameObject* a = e.createObject("a");
    GameObject* a1 = e.createObject("a1", a->transform());
    GameObject* a2 = e.createObject("a2", a->transform());
    GameObject* b = e.createObject("b");
    GameObject* b1 = e.createObject("b1", b->transform());
    Engine::current().beginBatch();
    auto* remover = a1->addComponent<RemoverOnDisable>();
    remover->log = &log;
    remover->label = "a1";
    remover->victim = b;
    Engine::current().endBatch();
    for (auto [go, label] : {std::pair{a, "a"}, {a2, "a2"}, {b, "b"}, {b1, "b1"}}) addRecorder(go, log, label);
    e.runFrame(1.0 / 60);
    log.lines.clear();
    Ref<GameObject> refs[] = {Ref<GameObject>(a), Ref<GameObject>(a2), Ref<GameObject>(b1)};
    e.destroyImmediate(a);
    const std::vector<std::string> want = {"a.disable",  "a1.disable", "b.disable", "b1.disable", "b.destroy",
                                           "b1.destroy", "a2.disable", "a.destroy", "a1.destroy", "a2.destroy"};
    EXPECT_EQ(log.lines, want);
    for (auto& r : refs) EXPECT_FALSE(r);
}

// A removal's callback that removes, there and then, an object the removal listed after it, or
// the parent of what is being removed: nothing freed is touched again, and every object is switched
// off and destroyed once.
TEST(Lifecycle, ACallbackMayRemoveWhatItsRemovalListedOrItsParent) {
    struct Case {
        const char* victim;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"a2", {"a.disable", "a1.disable", "a2.disable", "a2.destroy", "a.destroy", "a1.destroy"}},
        {"p",
         {"a.disable", "a1.disable", "p.disable", "a2.disable", "p.destroy", "a.destroy", "a1.destroy", "a2.destroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.victim);
        CallLog log;
        Engine e;
        GameObject* p = e.createObject("p");
        GameObject* a = e.createObject("a", p->transform());
        GameObject* a1 = e.createObject("a1", a->transform());
        GameObject* a2 = e.createObject("a2", a->transform());
        auto* remover = a1->addComponent<RemoverOnDisable>();
        remover->log = &log;
        remover->label = "a1";
        remover->victim = std::string(c.victim) == "p" ? p : a2;
        for (auto [go, label] : {std::pair{p, "p"}, {a, "a"}, {a2, "a2"}}) addRecorder(go, log, label);
        e.runFrame(1.0 / 60);
        log.lines.clear();
        Ref<GameObject> parent(p), refs[] = {Ref<GameObject>(a), Ref<GameObject>(a1), Ref<GameObject>(a2)};
        e.destroyImmediate(a);
        EXPECT_EQ(log.lines, c.want);
        for (auto& r : refs) EXPECT_FALSE(r);
        EXPECT_EQ(static_cast<bool>(parent), std::string(c.victim) != "p");
    }
}

TEST(Lifecycle, DelayedDestroyFollowsScaledTime) {
    Engine e;
    GameObject* go = e.createObject("a");
    Ref<GameObject> ref(go);
    // 0.5 s is 25 frames of 0.02. The 60 paused frames count for nothing, after 24 running ones
    // 0.48 s have passed, and the 25th removes the object.
    e.destroy(go, 0.5f);
    e.setTimeScale(0);
    for (int i = 0; i < 60; ++i) e.runFrame(0.02);
    EXPECT_TRUE(ref);
    e.setTimeScale(1);
    for (int i = 0; i < 24; ++i) e.runFrame(0.02);
    EXPECT_TRUE(ref);
    e.runFrame(0.02);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, DisabledBehaviourGetsNoFrameCallbacks) {
    CallLog log;  // outlives the engine, whose teardown still reports
    Engine e;
    auto* r = addRecorder(e.createObject("a"), log, "a");
    e.runFrame(1.0 / 60);
    r->setEnabled(false);
    // Cleared after the disabling, so that what remains is what the frame itself logs.
    log.lines.clear();
    e.runFrame(1.0 / 60);
    EXPECT_TRUE(log.lines.empty());
    r->setEnabled(true);
    e.runFrame(1.0 / 60);
    EXPECT_EQ(log.count("a.start"), 0) << "start runs once";
    EXPECT_TRUE(log.has("a.update"));
}

TEST(Lifecycle, RemoveComponentAtRuntime) {
    CallLog log;  // outlives the engine, whose teardown still reports
    Engine e;
    GameObject* go = e.createObject("a");
    auto* r = addRecorder(go, log, "a");
    e.runFrame(1.0 / 60);
    Ref<Recorder> ref(r);
    // Given a component, destroy removes just that one: the object stays and can still be asked
    // for its components.
    e.destroy(r);
    e.runFrame(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->getComponent<Recorder>(), nullptr);
    EXPECT_TRUE(log.has("a.destroy"));
}

// An object keeps a few components in itself and moves them all to the heap when it has more;
// either way they keep their order through removals and additions, and each is deleted once.
TEST(Lifecycle, ComponentsKeepTheirOrderThroughRemovalsAndAdditions) {
    struct Case {
        int made;
        std::vector<int> removed;
        std::string left;  // the labels after the removals and one addition ("+")
    };
    const Case cases[] = {
        {1, {0}, "+"},       {4, {1}, "023+"},
        {4, {3}, "012+"},  // the addition after a removal stays in the object
        {5, {0, 4}, "123+"}, {9, {2, 5, 8}, "013467+"},
    };
    for (const Case& c : cases) {
        CallLog log;
        Engine e;
        GameObject* go = e.createObject("a");
        std::vector<Recorder*> made;
        for (int i = 0; i < c.made; ++i) made.push_back(addRecorder(go, log, std::to_string(i)));
        e.runFrame(1.0 / 60);
        for (int i : c.removed) e.destroy(made[static_cast<size_t>(i)]);
        e.runFrame(1.0 / 60);
        addRecorder(go, log, "+");
        std::string left, order;
        for (Recorder* r : go->getComponents<Recorder>()) left += r->label;
        EXPECT_EQ(left, c.left) << c.made;
        for (int i : c.removed) EXPECT_EQ(log.count(std::to_string(i) + ".destroy"), 1) << c.made << " " << i;
        log.lines.clear();
        e.destroyImmediate(go);
        for (const std::string& l : log.lines)
            if (l.size() > 8 && l.compare(l.size() - 8, 8, ".destroy") == 0) order += l.substr(0, l.size() - 8);
        EXPECT_EQ(order, c.left) << "removed front to back, each once: " << c.made;
    }
}

TEST(Lifecycle, FixedStepsFollowScaledTime) {
    CallLog log;  // outlives the engine, whose teardown still reports
    Engine e;
    addRecorder(e.createObject("a"), log, "a");
    e.runFrame(1.0 / 60);  // 0.0167: no step yet
    EXPECT_EQ(log.count("a.fixed"), 0);
    e.runFrame(1.0 / 60);  // 0.033: one step
    EXPECT_EQ(log.count("a.fixed"), 1);
    // Steps are 0.02 s and the remainder carries over: 0.0333 + 0.1 = 0.1333 s holds six whole
    // steps, one of them already done.
    e.runFrame(0.1);  // five more
    EXPECT_EQ(log.count("a.fixed"), 6);
    e.setTimeScale(0);
    // A full second of real time adds no game time at scale 0, hence no step.
    e.runFrame(1.0);
    EXPECT_EQ(log.count("a.fixed"), 6);
}

TEST(Handles, ReadNullAfterRemovalAndSlotReuse) {
    Engine e;
    GameObject* a = e.createObject("a");
    Ref<GameObject> ra(a);
    e.destroyImmediate(a);
    // If b lands in that slot, ra must still read null and not resolve to b.
    GameObject* b = e.createObject("b");  // may reuse a's slot
    EXPECT_FALSE(ra);
    EXPECT_TRUE(Ref<GameObject>(b));
}

// Released slots come back newest first, each with a new stamp: handles taken before read as
// null, the table does not grow, and a second release of a slot now in use changes nothing.
TEST(Handles, ReleasedSlotsComeBackNewestFirstWithNewStamps) {
    ObjectTable table;
    int cells[10] = {};
    auto cell = [&](int i) { return reinterpret_cast<Object*>(&cells[i]); };
    std::vector<ObjectId> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(table.acquire(cell(i)));
    for (int i : {1, 4, 2}) table.release(ids[static_cast<size_t>(i)], cell(i));
    EXPECT_EQ(table.liveCount(), 3u);
    const ObjectId again[] = {table.acquire(cell(6)), table.acquire(cell(7)), table.acquire(cell(8))};
    EXPECT_EQ(again[0].index, ids[2].index);
    EXPECT_EQ(again[1].index, ids[4].index);
    EXPECT_EQ(again[2].index, ids[1].index);
    table.release(ids[1], cell(1));  // stale: the slot holds cell 8 now
    for (int i : {1, 2, 4}) EXPECT_EQ(table.resolve(ids[static_cast<size_t>(i)]), nullptr) << i;
    for (int i : {0, 3, 5}) EXPECT_EQ(table.resolve(ids[static_cast<size_t>(i)]), cell(i)) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(table.resolve(again[i]), cell(6 + i)) << i;
    EXPECT_EQ(table.acquire(cell(9)).index, 7u) << "no slot was free, so the table grows by one";
    EXPECT_EQ(table.liveCount(), 7u);
}

TEST(Handles, SceneUnloadNullsHandlesButKeptAliveSurvive) {
    Engine e;
    e.registerScene("One", 0, [](Scene&) {
        Engine::current().createObject("inOne");
        return true;
    });
    e.registerScene("Two", 1, [](Scene&) {
        Engine::current().createObject("inTwo");
        return true;
    });
    e.loadScene("One");
    // The requested scene is loaded during the next frame, so the active scene is read after it.
    e.runFrame(1.0 / 60);
    ASSERT_EQ(e.activeScene()->name(), "One");
    Ref<GameObject> one(e.find("inOne"));
    // Created while "One" is active, so it would go with that scene if it were not kept alive.
    GameObject* keeper = e.createObject("keeper");
    e.keepAlive(keeper);
    Ref<GameObject> kept(keeper);
    // Selects by the index given at registration: 1 is "Two".
    e.loadScene(1);
    e.runFrame(1.0 / 60);
    EXPECT_EQ(e.activeScene()->name(), "Two");
    EXPECT_EQ(e.activeScene()->buildIndex(), 1);
    EXPECT_FALSE(one);
    EXPECT_TRUE(kept);
    EXPECT_NE(e.find("inTwo"), nullptr);
}

TEST(Scenes, AsyncLoadProgressesOverFrames) {
    Engine e;
    e.registerScene("A", 0, [](Scene&) { return true; });
    e.registerScene("B", 1, [](Scene&) { return true; });
    e.loadScene("A");
    e.runFrame(1.0 / 60);
    auto op = e.loadSceneAsync("B");
    ASSERT_TRUE(op);
    std::vector<float> seen;
    // The cap of six frames makes a load that never finishes fail the test instead of hanging it.
    for (int i = 0; i < 6 && !op->isDone; ++i) {
        e.runFrame(1.0 / 60);
        seen.push_back(op->progress);
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_GE(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(e.activeScene()->name(), "B");
    // An unregistered name yields an empty operation, so callers have to test the result before
    // using it.
    EXPECT_FALSE(e.loadSceneAsync("Nope"));
}

TEST(Objects, FindByTagAndNameSkipsInactive) {
    Engine e;
    GameObject* a = e.createObject("enemyA");
    a->setTag("Enemy");
    GameObject* b = e.createObject("enemyB");
    b->setTag("Enemy");
    b->setActive(false);
    // Both objects carry the tag, but the inactive one is left out of searches by tag as well as
    // by name.
    EXPECT_EQ(e.findAllWithTag("Enemy").size(), 1u);
    EXPECT_EQ(e.findWithTag("Enemy"), a);
    EXPECT_EQ(e.find("enemyB"), nullptr);
}
