/*
 * Checks the animator by stepping small engines frame by frame and reading what reached a probe
 * behaviour on the same object. The animator tests build a Rig around the kRobot controller, set
 * parameters or call play(), advance time with run(), then look at the state, the recorded events
 * and the captured logs. Parameters are given frames to act on the state, while play() is checked
 * at once. The last two tests need no animator: they load controllers from JSON text and through
 * the asset registry.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/runtime/Modules.h"
#include "engine/scene/Assets.h"

namespace {

// Receives animation events and records the game time of each.
class AnimEventProbe : public ms::Behaviour {
public:
    std::vector<float> hits;
    // Holds "Hit" as well as the arguments given to Tagged, in call order, so a test counts one
    // kind of event by its text, such as "landed" or "power".
    std::vector<std::string> names;
    int moves = 0;
    ms::Vec3 lastDelta{0};
    void Hit() {
        hits.push_back(ms::time());
        names.push_back("Hit");
    }
    void Tagged(std::string s) { names.push_back(s); }
    // Reads the delta inside the callback, so it is this step's movement. The Animator must sit on
    // the same object, since its pointer is used unchecked.
    void onAnimatorMove() override {
        ++moves;
        lastDelta = getComponent<ms::Animator>()->deltaPosition();
    }
};
// Clips name their event functions as text, so these op names have to match the "function" entries
// in kRobot.
MS_REFLECT(AnimEventProbe, ms::Behaviour) {
    t.op("Hit", &AnimEventProbe::Hit);
    t.op("Tagged", &AnimEventProbe::Tagged);
}

std::shared_ptr<ms::AnimatorController> controller(const std::string& text) {
    std::vector<std::string> errors;
    auto c = ms::AnimatorController::fromJson(nlohmann::json::parse(text), errors);
    // EXPECT, because gtest's ASSERT macros do not compile in a function that returns a value. The
    // message picks the first error only when there is one, as front() on an empty vector is
    // undefined.
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return c;
}

// Idle loops (1 s, event "Hit" at 0.5 s); the trigger "Jump" goes to a 0.5 s Jump clip that
// ends in Idle; an any-state trigger "Die" goes to Dead; layer 1 (weight 0) has a looping clip
// with an event at 0.25 s.
const char* kRobot = R"({
  "parameters": [ {"name": "Jump", "type": "trigger"}, {"name": "Die", "type": "trigger"},
                  {"name": "Walk", "type": "float"}, {"name": "Grounded", "type": "bool", "default": true} ],
  "layers": [
    { "name": "Base", "defaultState": "Idle",
      "states": [ {"name": "Idle", "length": 1, "loop": true, "events": [ {"time": 0.5, "function": "Hit"} ]},
                  {"name": "Walk", "length": 1, "loop": true, "rootMotion": {"velocity": [0, 0, 2]}},
                  {"name": "Jump", "length": 0.5, "events": [ {"time": 0.5, "function": "Tagged", "arg": "landed"} ]},
                  {"name": "Dead", "length": 2} ],
      "transitions": [ {"from": "Idle", "to": "Jump", "conditions": [ {"parameter": "Jump", "mode": "if"} ]},
                       {"from": "Idle", "to": "Walk", "conditions": [ {"parameter": "Walk", "mode": "greater", "threshold": 0.1} ]},
                       {"from": "Walk", "to": "Idle", "conditions": [ {"parameter": "Walk", "mode": "less", "threshold": 0.1} ]},
                       {"from": "Jump", "to": "Idle", "exitTime": 1},
                       {"from": "Any", "to": "Dead", "conditions": [ {"parameter": "Die", "mode": "if"} ]} ] },
    { "name": "Power", "weight": 0, "defaultState": "Charge",
      "states": [ {"name": "Charge", "length": 1, "loop": true, "events": [ {"time": 0.25, "function": "Tagged", "arg": "power"} ]} ] }
  ] })";

// A fresh engine with one animated "Robot" and its probe. The log listener captures this, so a Rig
// must stay where it was built and not be copied or moved. The object and component pointers are
// plain ones that the rig never deletes.
struct Rig {
    ms::Engine engine;
    ms::GameObject* go = nullptr;
    ms::Animator* anim = nullptr;
    AnimEventProbe* probe = nullptr;
    std::vector<std::string> logs;
    Rig() {
        MS_REGISTER_HERE(AnimEventProbe);
        ms::addPresentationModules(engine);
        engine.events().addListener([this](const nlohmann::json& j) {
            // value() falls back to "" for a missing key, so events without a type are passed over
            // instead of throwing.
            if (j.value("type", "") == "log") logs.push_back(j.value("text", ""));
        });
        go = engine.createObject("Robot");
        probe = go->addComponent<AnimEventProbe>();
        anim = go->addComponent<ms::Animator>();
        anim->controller = controller(kRobot);
    }
    void run(float seconds, double dt = 1.0 / 60) {
        // Rounds instead of truncating: 2.05f is stored slightly below 2.05, so the division gives
        // about 122.99999, which a plain cast would turn into 122 frames instead of 123.
        int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) engine.runFrame(dt);
    }
};

TEST(AnimatorEvents, FireOncePerPassOnScaledTime) {
    struct Case {
        float timeScale;
        float seconds;
        size_t hits;
    };
    // Idle's event sits at 0.5 s of a 1 s loop. At full speed 2.05 s passes 0.5 and 1.5, so two
    // hits; at half speed only about 1.025 s of game time goes by, so one; at scale 0 the clip
    // stands still.
    for (Case c : {Case{1, 2.05f, 2}, Case{0.5f, 2.05f, 1}, Case{0, 3, 0}}) {
        SCOPED_TRACE(c.timeScale);
        Rig r;
        r.engine.setTimeScale(c.timeScale);
        r.run(c.seconds);
        ASSERT_EQ(r.probe->hits.size(), c.hits);
        // Each at the frame where the clip passed 0.5 s into a pass.
        for (size_t i = 0; i < r.probe->hits.size(); ++i)
            EXPECT_NEAR(r.probe->hits[i], 0.5f + static_cast<float>(i), 1.0f / 60 + 1e-4f);
        if (c.timeScale == 0) { EXPECT_EQ(r.anim->normalizedTime(), 0); }
    }
}

TEST(AnimatorEvents, LongFrameCountsEveryPassAndEndEventsFireOnce) {
    Rig r;
    // One frame longer than two whole loops: the event must fire for each pass crossed, not once
    // per frame.
    r.engine.runFrame(2.6);  // passes at 0.5 and 1.5; 2.5 is in the third pass
    EXPECT_EQ(r.probe->hits.size(), 3u);

    Rig j;
    j.anim->setTrigger("Jump");
    j.run(0.2f);
    ASSERT_TRUE(j.anim->isInState("Jump"));
    // Pauses 0.2 s into the 0.5 s Jump clip. A second of frames at scale 0 must neither reach the
    // event at the clip's end nor leave the state.
    j.engine.setTimeScale(0);
    j.run(1);
    EXPECT_EQ(std::count(j.probe->names.begin(), j.probe->names.end(), "landed"), 0);
    j.engine.setTimeScale(1);
    j.run(1);
    // The end-of-clip event fires once, then the exit-time transition returns to Idle.
    EXPECT_EQ(std::count(j.probe->names.begin(), j.probe->names.end(), "landed"), 1);
    // "landed" sits at 0.5 s, the same moment as the exit time, so the event has to be delivered
    // even though the state is left there.
    EXPECT_TRUE(j.anim->isInState("Idle"));
}

TEST(AnimatorEvents, LayerWithoutWeightStaysSilent) {
    Rig r;
    r.run(0.5f);
    EXPECT_EQ(std::count(r.probe->names.begin(), r.probe->names.end(), "power"), 0);
    r.anim->setLayerWeight(1, 1);
    // One second of a one-second loop crosses the 0.25 s mark once from whatever point the layer
    // starts, so the count is 1 whether or not its clock ran while the weight was 0.
    r.run(1);
    EXPECT_EQ(std::count(r.probe->names.begin(), r.probe->names.end(), "power"), 1);
    // Weights above 1 are clamped to 1, and the base layer reads 1 even after being set to 0.
    r.anim->setLayerWeight(1, 5);
    EXPECT_EQ(r.anim->getLayerWeight(1), 1);
    r.anim->setLayerWeight(0, 0);
    EXPECT_EQ(r.anim->getLayerWeight(0), 1);
}

TEST(AnimatorTransitions, TriggerIsConsumedByTheTransitionItFires) {
    Rig r;
    r.anim->setTrigger("Die");
    r.engine.runFrame(1.0 / 60);
    EXPECT_TRUE(r.anim->isInState("Dead"));
    // Consumed: the any-state transition does not restart Dead on the next frames.
    r.run(0.5f);
    // Dead lasts 2 s, so half a second brings it to about 0.25. Restarting on each frame would
    // hold it near 0.
    EXPECT_GT(r.anim->normalizedTime(), 0.2f);

    // A trigger that no transition tests yet stays set until one does.
    Rig j;
    j.anim->setFloat("Walk", 1);
    j.run(0.1f);
    ASSERT_TRUE(j.anim->isInState("Walk"));
    j.anim->setTrigger("Jump");
    j.run(0.5f);
    EXPECT_TRUE(j.anim->isInState("Walk"));
    j.anim->setFloat("Walk", 0);
    // Three frames must cover two transitions: Walk to Idle because the float is below 0.1, then
    // Idle to Jump on the trigger still waiting.
    j.run(0.05f);
    EXPECT_TRUE(j.anim->isInState("Jump"));
    j.anim->resetTrigger("Jump");
}

TEST(AnimatorParameters, UnknownOrMistypedChangeNothingAndLogOnce) {
    Rig r;
    r.anim->setFloat("Speed", 3);
    r.anim->setFloat("Speed", 4);
    r.anim->setBool("Walk", true);  // a float, not a bool
    EXPECT_EQ(r.anim->getFloat("Walk"), 0);
    // Three bad calls leave two messages: the repeated 'Speed' is reported once, the wrong type on
    // 'Walk' once.
    ASSERT_EQ(r.logs.size(), 2u);
    EXPECT_NE(r.logs[0].find("'Speed' does not exist"), std::string::npos);
    EXPECT_NE(r.logs[1].find("is a float"), std::string::npos);
    EXPECT_TRUE(r.anim->getBool("Grounded"));  // the file's default
    // A trigger may be set as a bool (the victory pose does), and is consumed all the same.
    r.anim->setBool("Die", true);
    EXPECT_TRUE(r.anim->getBool("Die"));
    r.engine.runFrame(1.0 / 60);
    EXPECT_TRUE(r.anim->isInState("Dead"));
    EXPECT_FALSE(r.anim->getBool("Die"));
    EXPECT_EQ(r.logs.size(), 2u);
}

TEST(AnimatorParameters, DampedFloatApproachesWithoutOvershoot) {
    Rig r;
    float last = 0;
    // 120 steps of 1/60 s make 2 s, ten times the 0.2 s damping time, enough to come within 0.01
    // of the target. Each step is also held to never fall back or pass 1.
    for (int i = 0; i < 120; ++i) {
        r.anim->setFloat("Walk", 1, 0.2f, 1.0f / 60);
        float v = r.anim->getFloat("Walk");
        EXPECT_GE(v, last);
        EXPECT_LE(v, 1);
        last = v;
    }
    EXPECT_NEAR(last, 1, 0.01f);
    r.anim->setFloat("Walk", 0, 0.2f, 0);  // no time passed: no change
    EXPECT_EQ(r.anim->getFloat("Walk"), last);
}

TEST(AnimatorRootMotion, MovesTheObjectOrLeavesItToBehaviours) {
    for (bool apply : {true, false}) {
        Rig r;
        r.anim->applyRootMotion = apply;
        r.go->transform()->setEulerAngles({0, 90, 0});  // facing +X
        // Keeps the robot walking: with the float at 0 the Walk to Idle transition (below 0.1)
        // would end the root motion.
        r.anim->setFloat("Walk", 1);
        r.anim->play("Walk");
        r.run(1);
        ms::Vec3 p = r.go->transform()->position();
        // Walk moves 2 units per second along the object's own Z. Turned 90 degrees that becomes
        // world +X, so one second gives x = 2 and z = 0.
        EXPECT_NEAR(p.x, apply ? 2.0f : 0.0f, 0.01f);
        EXPECT_NEAR(p.z, 0, 0.01f);
        // The callback comes on all 60 frames with the same world-space delta, 2/60 along X,
        // whether or not the animator moves the object itself.
        EXPECT_EQ(r.probe->moves, 60);
        EXPECT_NEAR(r.probe->lastDelta.x, 2.0f / 60, 1e-4f);
    }
}

// A behaviour without its own onAnimatorMove is passed over from then on; the ones beside it
// that have one, and one added later, still get every step.
TEST(AnimatorRootMotion, BehavioursWithoutTheCallbackDoNotHideTheOnesWithIt) {
    // Added ahead of the probe, so a dispatch that stopped at the first behaviour would leave the
    // probe's count at 0.
    struct Plain : ms::Behaviour {};
    Rig r;
    ms::GameObject* go = r.engine.createObject("Rider");
    go->addComponent<Plain>();
    auto* first = go->addComponent<AnimEventProbe>();
    auto* anim = go->addComponent<ms::Animator>();
    anim->controller = controller(kRobot);
    r.run(0.5f);
    auto* later = go->addComponent<AnimEventProbe>();
    r.run(0.5f);
    EXPECT_EQ(first->moves, 60);
    // Added after 30 of the 60 frames, so it sees the other 30.
    EXPECT_EQ(later->moves, 30);
    EXPECT_EQ(r.probe->moves, 60);  // another animator's object, untouched
}

TEST(AnimatorPlay, SwitchesStateAndRejectsUnknownNames) {
    Rig r;
    r.anim->play("Dead");
    EXPECT_EQ(r.anim->currentStateName(), "Dead");
    // An unknown name keeps the current state and logs one message.
    r.anim->play("Flying");
    EXPECT_EQ(r.anim->currentStateName(), "Dead");
    EXPECT_EQ(r.logs.size(), 1u);
    EXPECT_EQ(r.anim->currentStateName(1), "Charge");
    // A layer index past the end gives an empty name.
    EXPECT_EQ(r.anim->currentStateName(7), "");
}

TEST(AnimatorControllerFile, BadFilesNameThePlace) {
    struct Case {
        const char* doc;
        const char* pointer;
    };
    // Each document is paired with the JSON pointer its first error must start with. Less obvious
    // refusals: a transition with neither conditions nor an exit time, "if" on a float, "ifNot" on
    // a trigger, and an event at 2 s in a 1 s clip.
    const Case cases[] = {
        {R"({"layers": []})", "/layers"},
        {R"({"layers": [{"states": [{"name": "A", "length": -1}]}]})", "/layers/0/states/0/length"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
         "/layers/0/transitions/0/to"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]}]})",
         "/layers/0/transitions/0"},
        {R"({"parameters": [{"name": "x", "type": "float"}], "layers": [{"states": [{"name": "A"}],
            "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "x", "mode": "if"}]}]}]})",
         "/layers/0/transitions/0/conditions/0/mode"},
        {R"({"layers": [{"states": [{"name": "A", "length": 1, "events": [{"time": 2, "function": "F"}]}]}]})",
         "/layers/0/states/0/events/0/time"},
        {R"({"parameters": [{"name": "x", "type": "vector"}], "layers": [{"states": [{"name": "A"}]}]})",
         "/parameters/0/type"},
        {R"({"parameters": {}, "layers": [{"states": [{"name": "A"}]}]})", "/parameters"},
        {R"({"layers": [{"states": [7]}]})", "/layers/0/states/0"},
        {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "/layers/0/states/1/name"},
        {R"({"layers": [{"states": [{"name": "A", "events": {}}]}]})", "/layers/0/states/0/events"},
        {R"({"layers": [{"states": [{"name": "A", "rootMotion": 1}]}]})", "/layers/0/states/0/rootMotion"},
        {R"({"layers": [{"states": [{"name": "A", "rootMotion": {"velocity": [0, 1]}}]}]})",
         "/layers/0/states/0/rootMotion/velocity"},
        {R"({"layers": [{"states": [{"name": "A"}], "defaultState": "B"}]})", "/layers/0/defaultState"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": {}}]})", "/layers/0/transitions"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [3]}]}]})",
         "/layers/0/transitions/0/conditions/0"},
        {R"({"parameters": [{"name": "go", "type": "trigger"}], "layers": [{"states": [{"name": "A"}],
            "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "go", "mode": "ifNot"}]}]}]})",
         "/layers/0/transitions/0/conditions/0/mode"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.doc);
        std::vector<std::string> errors;
        EXPECT_EQ(ms::AnimatorController::fromJson(nlohmann::json::parse(c.doc), errors), nullptr);
        ASSERT_FALSE(errors.empty());
        // rfind from position 0 tests for a prefix. The added colon ends the pointer, so
        // "/layers/0/transitions/0" does not match an error at "/layers/0/transitions/0/to".
        EXPECT_EQ(errors[0].rfind(std::string(c.pointer) + ":", 0), 0u) << errors[0];
    }
}

}  // namespace

namespace {

TEST(AnimatorControllerFile, ShippedControllersLoad) {
    // Through the asset registry, as scenes load them.
    ms::Assets assets(MECHSHIFT_SOURCE_DIR "/assets");
    auto names = assets.list(ms::AnimatorController::kKind);
    for (auto& name : names) {
        std::vector<std::string> errors;
        auto c = assets.get<ms::AnimatorController>(name, &errors);
        // EXPECT lets the loop go on, so one run reports every controller that fails; the null
        // check then guards the name comparison.
        EXPECT_TRUE(c) << name << ": " << (errors.empty() ? "" : errors.front());
        if (c) { EXPECT_EQ(c->assetName(), name); }
    }
}

}  // namespace
