// The small world behaviours: motion, lifetime, contact damage, tween effects and switches.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/kits/Minimap.h"
#include "engine/kits/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/ContactDamage.h"
#include "game/world/DestroyTimer.h"
#include "game/world/PowerUpRotation.h"
#include "game/world/Rotators.h"
#include "game/world/Switches.h"
#include "game/world/TextureEffects.h"
#include "game/world/TweenEffects.h"
#include "game/world/WaypointManager.h"
#include "game/world/WaypointRider.h"
#include "tests/support/GamePlayFixture.h"

namespace {

// A bare engine with no level loaded. It installs no settings store, so a test that needs one must
// install and remove it itself.
struct World : ::testing::Test {
    ms::Engine engine;
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
    // Waits on the engine's clock instead of counting frames. The small slack keeps rounding in
    // the summed frame times from costing one frame too many.
    void runFor(double s) {
        const double end = engine.time() + s - 1e-9;
        while (engine.time() < end) engine.runFrame(1.0 / 60);
    }
    ms::GameObject* make(const std::string& name) { return engine.createObject(name); }
};

// The shipped level scene, for behaviours that reach the game manager.
struct WorldInLevel : mstest::GamePlayFixture {
    // Supplies a collider to pass straight to a trigger handler, so contact is tested without
    // moving bodies or stepping physics. Every call adds another object to the level.
    ms::Collider* toucher(const std::string& tag) {
        auto* go = engine->createObject("Toucher");
        go->setTag(tag);
        return go->addComponent<ms::BoxCollider>();
    }
};

}  // namespace

// Two frames of 0.1 s make 0.2 s: 90 gives 18 degrees, 30 gives 6, and 500 backwards gives -100,
// which reads as 260. The sign slides instead of turning, 2 * 0.2 = 0.4 along x.
TEST_F(World, SpinnersTurnByTheirSpeedTimesTheFrameTime) {
    auto* a = make("Fan");
    a->addComponent<Rotation>()->speed = 90;
    auto* b = make("Wheel");
    b->addComponent<Rotation1>();  // 500 the other way about Z
    auto* c = make("Pickup");
    c->addComponent<PowerUpRotation>()->SetRotationSpeed(30);
    auto* d = make("Sign");
    d->addComponent<NewBehaviourScript>()->speed = 2;
    frames(2, 0.1);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 18, 1e-3);
    EXPECT_NEAR(b->transform()->eulerAngles().z, 260, 1e-2);
    EXPECT_NEAR(c->transform()->eulerAngles().z, 6, 1e-3);
    EXPECT_NEAR(d->transform()->position().x, 0.4f, 1e-4);
}

TEST_F(World, RotatorKeepsItsYawButDropsPitchAndRoll) {
    auto* go = make("Turntable");
    go->transform()->setEulerAngles({20, 45, 10});
    auto* r = go->addComponent<Rotator>();
    // A curve flat at zero adds no turn, whatever the speed, so any change in the angles comes
    // from the script rebuilding the rotation from yaw alone.
    r->curve.keys = {{0, 0}, {10, 0}};
    r->speed = 5;
    frames(1);
    const ms::Vec3 e = go->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-2);
}

// The limit is strict: exactly 11 does nothing, 11.01 fires. The animator is switched on and stays
// on, while the log line repeats each frame, giving 3 for 3 frames.
TEST_F(World, HeightAnimationStartsOnlyAboveElevenMetres) {
    struct Case {
        float y;
        bool fires;
    };
    for (const Case c : {Case{11, false}, Case{11.01f, true}, Case{3, false}}) {
        auto* go = make("Jumper");
        go->transform()->setPosition({0, c.y, 0});
        auto* anim = go->addComponent<ms::Animator>();
        anim->setEnabled(false);
        go->addComponent<HieghtRotation>()->anim = anim;
        int logged = 0;
        // The listener holds a reference to this pass's counter, so it has to be removed before
        // the pass ends.
        const int id = engine.events().addListener(
            [&](const nlohmann::json& l) { logged += l["type"] == "log" && l["text"] == "EnterIn"; });
        frames(3);
        engine.events().removeListener(id);
        EXPECT_EQ(anim->enabled(), c.fires) << c.y;
        EXPECT_EQ(logged, c.fires ? 3 : 0) << "every frame it stays above";
        // A jumper left above the limit would go on logging into the next case's count; the extra
        // frame lets its removal take effect.
        ms::destroy(go);
        frames(1);
    }
}

TEST_F(World, TimedRemovalRunsOnScaledTime) {
    auto* go = make("Smoke");
    // Kept inactive while the timer is set, so that the script first becomes active with 1 second
    // and not its default.
    go->setActive(false);
    go->addComponent<DestroyTimer>()->timer = 1;
    ms::Ref<ms::GameObject> smoke = go;
    go->setActive(true);
    runFor(0.5);
    engine.setTimeScale(0);
    // Counts frames because runFor waits on the engine's clock and would not return if that clock
    // stood still.
    frames(120);
    EXPECT_TRUE(smoke) << "paused time holds it";
    engine.setTimeScale(1);
    // 0.5 s before the pause plus 0.6 s after it passes the 1 s limit, while the 120 paused frames
    // add nothing.
    runFor(0.6);
    EXPECT_FALSE(smoke);
}

// "rght" steps up and "lft" steps down, wrapping at both ends: 1 goes to 0 and 0 goes to 1. An
// unknown word such as "up" leaves the index alone. The panels are compared after a frame has run.
TEST_F(World, ChangePanelWrapsBetweenItsTwoPanels) {
    auto* go = make("Chooser");
    auto* p0 = make("Panel0");
    auto* p1 = make("Panel1");
    auto* c = go->addComponent<changepanel>();
    c->scenepanel = {p0, p1};
    struct Case {
        int from;
        const char* click;
        int to;
    };
    const Case cases[] = {{1, "rght", 0}, {0, "rght", 1}, {0, "lft", 1}, {1, "lft", 0}, {1, "up", 1}};
    for (const Case& k : cases) {
        c->vindex = k.from;
        c->SceneClick(k.click);
        frames(1);
        EXPECT_EQ(c->vindex, k.to) << k.from << " " << k.click;
        EXPECT_EQ(p0->activeSelf(), k.to == 0);
        EXPECT_EQ(p1->activeSelf(), k.to == 1);
    }
    c->vindex = 5;  // no such panel: nothing breaks, panel 1 shows
    frames(1);
    EXPECT_TRUE(p1->activeSelf());
}

TEST_F(World, JellyAndRockingTweensKeepGoingAndAClosingPanelShrinksAway) {
    auto* jelly = make("Jelly");
    jelly->addComponent<jellyeffect>();
    auto* button = make("Button");
    button->addComponent<ButtonEffect>();
    // The tilt is already 2 degrees before any frame has run; the rocking then goes between 2 and
    // -2.
    EXPECT_NEAR(button->transform()->localEulerAngles().z, 2, 1e-3);
    auto* panel = make("Panel");
    auto* close = panel->addComponent<PanelCloseAnimation>();
    ms::callOp(*close, "closepanel");
    // The starting bounds lie outside any value expected here, so the first frame replaces them
    // all.
    float minX = 9, maxX = -9, minZ = 9, maxZ = -9;
    for (int i = 0; i < 180; ++i) {
        frames(1);
        minX = std::min(minX, jelly->transform()->localScale().x);
        maxX = std::max(maxX, jelly->transform()->localScale().x);
        // Angles read back as 0 to 360, so a tilt of -2 arrives as 358; folding it gives -2 again
        // and keeps the minimum and maximum meaningful.
        float z = button->transform()->localEulerAngles().z;
        if (z > 180) z -= 360;
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    EXPECT_LT(minX, 0.95f) << "it squashes";
    EXPECT_GT(maxX, 0.97f) << "and comes back";
    EXPECT_TRUE(ms::Tween::isTweening(*jelly)) << "for ever";
    EXPECT_NEAR(minZ, -2, 0.2);
    EXPECT_NEAR(maxZ, 2, 0.2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_NEAR(panel->transform()->localScale().x, 0, 1e-4);
}

// Both renderers start from one shared material. Each effect must end up changing a material of
// its renderer's own, or the sign's pictures and the belt's scrolling would show on everything
// else using the shared one.
TEST_F(World, BlinkCyclesItsTexturesAndScrollingMovesOnlyItsOwnMaterial) {
    auto shared = std::make_shared<ms::Material>();
    auto* sign = make("Sign");
    auto* r = sign->addComponent<ms::MeshRenderer>();
    r->setMaterial(shared);
    auto* b = sign->addComponent<blink>();
    b->a = "one";
    b->b = "two";
    b->c = "three";
    auto* belt = make("Belt");
    auto* br = belt->addComponent<ms::MeshRenderer>();
    br->setMaterial(shared);
    belt->addComponent<pani>();
    std::vector<std::string> seen;
    // 80 frames are about 1.33 s. With a change every 0.25 s that leaves room for five pictures,
    // the last at 1.25 s, so the list shows the wrap from "three" back to "one".
    for (int i = 0; i < 80; ++i) {  // 0.25 s a picture, after a first wait
        frames(1);
        const std::string& tex = r->material()->mainTexture;
        if (seen.empty() || seen.back() != tex) seen.push_back(tex);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "one", "two", "three", "one", "two"}));
    EXPECT_TRUE(shared->mainTexture.empty()) << "the shared material stays as it was";
    // The belt scrolls by -0.5 a second, about -0.67 here. The tolerance of 0.02 covers a frame's
    // lag, since one frame moves it only about 0.008.
    EXPECT_NEAR(br->material()->mainTextureOffset.y, -engine.time() * 0.5, 0.02);
    EXPECT_EQ(shared->mainTextureOffset.y, 0);
}

TEST_F(World, RiderFollowsTheWaypointsInOrderAndLeavesAtTheEnd) {
    auto* path = make("Waypoints");
    // The order of the children is the order of travel. The rider is given no reference to this
    // path and has to find it in the scene.
    for (int i = 0; i < 2; ++i) make("Point")->transform()->setParent(path->transform());
    path->transform()->child(0)->setPosition({0, 0, 1});
    path->transform()->child(1)->setPosition({1, 0, 1});
    auto* go = make("Bird");
    auto* rider = go->addComponent<WaypointRider>();
    // One step can cover 20 * 0.02 = 0.4 m, enough to jump clean over the arrival band, so a rider
    // that overshot could circle the point without ever arriving.
    rider->movementSpeed = 20;  // faster than the 0.1 m arrival band per step
    ms::Ref<ms::GameObject> bird = go;
    frames(6, 0.02);
    ASSERT_TRUE(bird);
    // Index 1 means the first point has been reached and the second is now the goal. After the
    // last one the bird itself is removed.
    EXPECT_EQ(rider->_targetWaypoint, 1);
    frames(12, 0.02);
    EXPECT_FALSE(bird);

    // The manager collects objects by their Waypoint component. The two plain points above carry
    // none, so the count is 3 and not 5.
    for (int i = 0; i < 3; ++i) make("Marker")->addComponent<Waypoint>();
    auto* manager = make("Paths")->addComponent<WaypointManager>();
    frames(1);
    EXPECT_EQ(manager->Waypoints.size(), 3u);
}

TEST_F(World, SwitchesFollowTheirObjectAndTheStoredLevel) {
    ms::SettingsStore::install(ms::SettingsStore::inMemory());
    auto* host = make("Host");
    auto* minigun = make("Minigun");
    minigun->setActive(false);
    // The host is off while it is wired up, so its first activation already finds the minigun
    // reference set. From then on the minigun goes on and off with the host, without waiting for a
    // frame.
    host->setActive(false);
    host->addComponent<displayobject>()->minigun = minigun;
    host->setActive(true);
    EXPECT_TRUE(minigun->activeSelf());
    host->setActive(false);
    EXPECT_FALSE(minigun->activeSelf());

    struct Case {
        int level;
        bool arrow, anim;
    };
    // Level 1 shows only the arrow, 3 and 7 enable only the animator, and 0 does neither.
    for (const Case c : {Case{1, true, false}, Case{3, false, true}, Case{7, false, true}, Case{0, false, false}}) {
        // Stored before the indicator is activated, because the scripts act on the level at
        // activation and no frame runs before the checks.
        ms::SettingsStore::current().setInt("CurrentLevel", c.level);
        auto* arrow = make("Arrow");
        arrow->setActive(false);
        auto* go = make("Indicator");
        go->setActive(false);
        go->addComponent<TrafficTargetIndicator>()->TargetIndicator = arrow;
        auto* anim = go->addComponent<ms::Animator>();
        anim->setEnabled(false);
        go->addComponent<turnonAnimator>()->anim = anim;
        go->setActive(true);
        EXPECT_EQ(arrow->activeSelf(), c.arrow) << c.level;
        EXPECT_EQ(anim->enabled(), c.anim) << c.level;
    }
    ms::SettingsStore::install(nullptr);
}

// Each hazard is created from its registered type name, the way scene data names it, and its
// handler is called directly. An enemy's touch must cost the player nothing.
TEST_F(WorldInLevel, HazardsHurtThePlayerByTheirOwnAmounts) {
    startLevel(0);
    struct Case {
        const char* name;
        float damage;
    };
    const Case cases[] = {{"ParticleCollissionDetection", 5}, {"ontriggerenter", 100}};
    for (const Case& c : cases) {
        // Refilled for each case so the amounts don't add up: 1000 - 5 = 995 for the first, 1000 -
        // 100 = 900 for the second.
        gm()->playerHealth = 1000;
        auto* go = engine->createObject("Hazard");
        auto* b = static_cast<ms::Behaviour*>(go->addComponent(ms::Registry::get().find(c.name)->create()));
        b->onTriggerEnter(toucher("Enemy"));
        EXPECT_FLOAT_EQ(gm()->playerHealth, 1000) << c.name;
        b->onTriggerEnter(toucher("Player"));
        EXPECT_FLOAT_EQ(gm()->playerHealth, 1000 - c.damage) << c.name;
    }
}

TEST_F(WorldInLevel, AParticleIsRemovedByAnyTouchAndHurtsThePlayerOnce) {
    startLevel(0);
    gm()->playerHealth = 100;
    auto* wallHit = engine->createObject("Flame");
    auto* p = wallHit->addComponent<DestroyParticle>();
    p->damage = 10;
    // A Ref turns false once its object is destroyed, so it can be tested after the frame, when
    // the raw pointer no longer may be used.
    ms::Ref<ms::GameObject> flame = wallHit;
    p->onTriggerEnter(toucher("Untagged"));
    frames(1);
    EXPECT_FALSE(flame);
    EXPECT_FLOAT_EQ(gm()->playerHealth, 100);

    auto* go = engine->createObject("Flame");
    auto* q = go->addComponent<DestroyParticle>();
    q->damage = 10;
    q->onTriggerEnter(toucher("Player"));
    // The object still exists between the two calls, as removal waits for the frame, so the script
    // itself has to ignore the repeat: 100 - 10 = 90, not 80.
    q->onTriggerEnter(toucher("Player"));  // a second collider of the player in the same step
    frames(1);
    EXPECT_FLOAT_EQ(gm()->playerHealth, 90);

    auto* late = engine->createObject("Flame");
    late->setActive(false);
    // Set while inactive, so the lifetime of 0.5 s applies from activation. The flame is still
    // there after 0.4 s and gone after 0.6 s.
    late->addComponent<DestroyParticle>()->time = 0.5f;
    late->setActive(true);
    ms::Ref<ms::GameObject> l = late;
    run(0.4);
    EXPECT_TRUE(l);
    run(0.2);
    EXPECT_FALSE(l);
}

TEST_F(WorldInLevel, APickupEnteredByTwoPlayerCollidersGrantsOnePack) {
    startLevel(0);
    // Read after the level has started and compared as a difference, so the test does not depend
    // on how many packs the player begins with.
    const int packs = store().getInt("totalHealth");
    auto* go = engine->createObject("HealthPickup");
    auto* p = go->addComponent<PowerUpRotation>();
    // A template with nothing but a name is enough to show that the effect was spawned; the check
    // below accepts the name with or without the "(Clone)" ending.
    p->pickupparticle = std::make_shared<ms::Template>("PickupSparkle");
    ms::Ref<ms::GameObject> pickup = go;
    p->onTriggerEnter(toucher("Enemy"));
    EXPECT_FALSE(p->pickup);
    p->onTriggerEnter(toucher("Player"));
    p->onTriggerEnter(toucher("Player"));
    frames(1);
    EXPECT_FALSE(pickup);
    EXPECT_EQ(store().getInt("totalHealth"), packs + 1);
    EXPECT_TRUE(engine->find("PickupSparkle") || engine->find("PickupSparkle(Clone)"));
}

// Two routes lead to the same loss of 120: a collision with the tag "Player" takes 500 to 380, and
// a trigger entered by "foot" takes 380 to 260. Each route ignores the other's tag in the trigger
// check below, so a player's body and feet don't both count there.
TEST_F(WorldInLevel, TheCrusherHitsByTagFirstMatchOnly) {
    startLevel(0);
    auto* go = engine->createObject("Crusher");
    auto* d = go->addComponent<Destroy>();
    gm()->playerHealth = 500;
    // Only the other object is filled in; contact details keep their defaults, and the tag is what
    // decides the outcome.
    ms::Collision hit;
    hit.gameObject = engine->createObject("Robot");
    hit.gameObject->setTag("Player");
    d->onCollisionEnter(hit);
    EXPECT_FLOAT_EQ(gm()->playerHealth, 380);
    d->onTriggerEnter(toucher("foot"));
    EXPECT_FLOAT_EQ(gm()->playerHealth, 260);
    d->onTriggerEnter(toucher("Player"));  // only feet count in the trigger
    EXPECT_FLOAT_EQ(gm()->playerHealth, 260);
    hit.gameObject->setTag("Enemy");  // an enemy without a health component: nothing breaks
    d->onCollisionEnter(hit);
    EXPECT_FLOAT_EQ(gm()->playerHealth, 260);
}
