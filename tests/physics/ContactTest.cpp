/*
 * Checks which collider pairs report contact to game objects, and how those reports start, last
 * and end as things move, are switched off, are destroyed or begin to listen. Listeners on the
 * objects append lines of the form "Receiver.event:Other" to the fixture's shared log; a test
 * places shapes, advances the world with steps() and then counts or compares lines. New contacts
 * show up at the next step, while disabling a collider or deactivating its object reports the exit
 * before the call returns. The log keeps growing until cleared, so counts cover everything since
 * the last clear.
 */
#include <gtest/gtest.h>

#include "engine/physics/TriggerTags.h"
#include "engine/reflect/Reflect.h"
#include "tests/physics/PhysicsFixture.h"

using namespace ms;
using mstest::ContactListener;
using mstest::PhysicsFixture;

namespace {

// The static kinds get no rigid body; the dynamic and kinematic ones get a body without gravity.
// Controller stands alone because a CharacterController is itself the collider, so it needs
// neither sphere nor body.
enum class Kind {
    StaticSolid,
    StaticTrigger,
    DynamicSolid,
    DynamicTrigger,
    KinematicSolid,
    KinematicTrigger,
    Controller
};
enum class Expect { Nothing, Collision, Trigger };

// The mover is teleported onto the still one and away again. The label becomes part of the gtest
// name, so it must be unique and hold only letters, digits or underscores.
struct ContactCase {
    const char* label;
    Kind mover;
    Kind still;
    Expect expect;
};
// gtest finds this by argument-dependent lookup and prints the label on failure instead of the raw
// bytes of the struct.
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.label; }

class Contacts : public PhysicsFixture, public ::testing::WithParamInterface<ContactCase> {
protected:
    // Builds one side of a pair with the default listener on its object. Gravity stays off for
    // bodies so that a dynamic one keeps its place while the test steps, and any contact comes
    // from the teleport alone.
    Collider* make(const std::string& name, Kind k, Vec3 pos) {
        if (k == Kind::Controller) {
            auto* cc = object(name, pos)->addComponent<CharacterController>();
            return cc;
        }
        bool trigger = k == Kind::StaticTrigger || k == Kind::DynamicTrigger || k == Kind::KinematicTrigger;
        SphereCollider* c = sphere(name, pos, 0.5f, trigger);
        if (k == Kind::DynamicSolid || k == Kind::DynamicTrigger) body(c, false);
        if (k == Kind::KinematicSolid || k == Kind::KinematicTrigger) body(c, false, true);
        return c;
    }
};

}  // namespace

// Each pair kind: touching starts, lasts and ends, seen by both objects.
TEST_P(Contacts, EnterStayExit) {
    const ContactCase& c = GetParam();
    // Spheres of radius 0.5 with centres 5 apart leave a gap of 4, so any line logged here would
    // be a false contact.
    Collider* a = make("A", c.mover, {5, 0, 0});
    make("B", c.still, {0, 0, 0});
    steps(3);
    EXPECT_TRUE(log.lines.empty());

    // The centres are now 0.6 apart, less than the 1.0 that the two radii add up to, so the shapes
    // overlap by 0.4.
    a->transform()->setPosition({0.6f, 0, 0});
    steps(1);
    const char* enter = c.expect == Expect::Trigger ? "triggerEnter" : "collisionEnter";
    const char* exit = c.expect == Expect::Trigger ? "triggerExit" : "collisionExit";
    if (c.expect == Expect::Nothing) {
        steps(3);
        // gtest evaluates the streamed message only when the check fails, which means there is at
        // least one line, so front() is not reached on an empty list.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        return;
    }
    EXPECT_EQ(log.count(std::string("A.") + enter + ":B"), 1);
    EXPECT_EQ(log.count(std::string("B.") + enter + ":A"), 1);
    steps(3);
    // One stay comes per step after the one that brought the enter, which brings no stay itself:
    // four steps of touching give one enter and three stays. Only trigger pairs are counted, since
    // solid ones can push each other apart during these steps.
    if (c.expect == Expect::Trigger) {
        EXPECT_EQ(log.count("A.triggerStay:B"), 3);
        EXPECT_EQ(log.count("B.triggerStay:A"), 3);
    }
    a->transform()->setPosition({5, 0, 0});
    steps(2);
    // The enter count covers the whole run, so it also shows that the pair did not enter a second
    // time while touching or leaving.
    EXPECT_EQ(log.count(std::string("A.") + enter + ":B"), 1);
    EXPECT_EQ(log.count(std::string("A.") + exit + ":B"), 1);
    EXPECT_EQ(log.count(std::string("B.") + exit + ":A"), 1);
}

// The table follows two rules. A solid pair reports only if at least one side is a dynamic body,
// so kinematic against static or kinematic is silent. A pair with a trigger reports only if at
// least one side has a body or is a controller, so two static colliders are silent even when one
// or both are triggers.
INSTANTIATE_TEST_SUITE_P(
    PairKinds, Contacts,
    ::testing::Values(
        ContactCase{"DynamicOnStatic", Kind::DynamicSolid, Kind::StaticSolid, Expect::Collision},
        ContactCase{"DynamicOnDynamic", Kind::DynamicSolid, Kind::DynamicSolid, Expect::Collision},
        ContactCase{"KinematicOnDynamic", Kind::KinematicSolid, Kind::DynamicSolid, Expect::Collision},
        ContactCase{"ControllerOnDynamic", Kind::Controller, Kind::DynamicSolid, Expect::Collision},
        ContactCase{"KinematicOnStatic", Kind::KinematicSolid, Kind::StaticSolid, Expect::Nothing},
        ContactCase{"KinematicOnKinematic", Kind::KinematicSolid, Kind::KinematicSolid, Expect::Nothing},
        ContactCase{"DynamicInTrigger", Kind::DynamicSolid, Kind::StaticTrigger, Expect::Trigger},
        ContactCase{"KinematicInTrigger", Kind::KinematicSolid, Kind::StaticTrigger, Expect::Trigger},
        ContactCase{"ControllerInTrigger", Kind::Controller, Kind::StaticTrigger, Expect::Trigger},
        ContactCase{"TriggerOnBodyOverStatic", Kind::DynamicTrigger, Kind::StaticSolid, Expect::Trigger},
        ContactCase{"KinematicTriggerInTrigger", Kind::KinematicTrigger, Kind::StaticTrigger, Expect::Trigger},
        ContactCase{"DynamicTriggerInTrigger", Kind::DynamicTrigger, Kind::DynamicTrigger, Expect::Trigger},
        ContactCase{"StaticTriggerOverStatic", Kind::StaticTrigger, Kind::StaticSolid, Expect::Nothing},
        ContactCase{"StaticTriggerInTrigger", Kind::StaticTrigger, Kind::StaticTrigger, Expect::Nothing}),
    [](const auto& info) { return std::string(info.param.label); });

// A trigger with a body inside it, for the ways a touching collider can go away.
struct TouchingFixture : PhysicsFixture {
    SphereCollider* zone = nullptr;
    SphereCollider* ball = nullptr;
    // The ball reaches 0.5 + 0.25 = 0.75 from the zone's centre, inside its radius of 1. Clearing
    // the log drops this first enter, so the tests count only what follows; if the ASSERT fails,
    // gtest skips the test body.
    void SetUp() override {
        zone = sphere("Zone", {0, 0, 0}, 1, true);
        ball = sphere("Ball", {0.5f, 0, 0}, 0.25f);
        body(ball, false);
        steps(1);
        ASSERT_EQ(log.count("Zone.triggerEnter:Ball"), 1);
        log.clear();
    }
};

TEST_F(TouchingFixture, DisabledColliderGetsExitAndReentersWhenEnabled) {
    ball->setEnabled(false);
    // No step has run since the collider was disabled: the exit is sent from within setEnabled.
    // Both sides hear it because both objects are still active.
    EXPECT_EQ(log.count("Zone.triggerExit:Ball"), 1);
    EXPECT_EQ(log.count("Ball.triggerExit:Zone"), 1);
    steps(2);
    EXPECT_EQ(log.count("Zone.triggerStay:Ball"), 0);
    ball->setEnabled(true);
    steps(1);
    EXPECT_EQ(log.count("Zone.triggerEnter:Ball"), 1);
}

TEST_F(TouchingFixture, RemovedColliderGetsExit) {
    engine.destroy(zone);
    steps(1);  // removed at the end of the frame
    EXPECT_EQ(log.count("Ball.triggerExit:Zone"), 1);
    EXPECT_EQ(log.count("Zone.triggerExit:Ball"), 1);  // only the collider went; its object hears it
    log.clear();
    steps(2);
    EXPECT_EQ(log.count("Ball.triggerStay:Zone"), 0);
    // Only the ball's collider is left; the zone pointer must not be used after the step that
    // removed it.
    EXPECT_EQ(world->colliderCount(), 1);
}

TEST_F(TouchingFixture, DeactivatedObjectGetsNothingButTheOtherSideHearsTheExit) {
    ball->gameObject()->setActive(false);
    // Unlike a disabled collider, an inactive object gets no callbacks, so only the zone's side is
    // logged. The single line expected after two more steps also rules out late stays or a second
    // exit.
    EXPECT_EQ(log.count("Zone.triggerExit:Ball"), 1);
    EXPECT_EQ(log.count("Ball.triggerExit:Zone"), 0);
    steps(2);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(TouchingFixture, RemovingTheRigidBodyEndsItsContacts) {
    // The ball's collider stays inside the zone, but without its body the pair is static against
    // static, which is not reported, so the contact has to end although nothing moved.
    engine.destroy(ball->attachedRigidbody());
    steps(1);
    EXPECT_EQ(log.count("Zone.triggerExit:Ball"), 1);
    // A static collider in a static trigger is not reported.
    steps(2);
    EXPECT_EQ(log.count("Zone.triggerEnter:Ball"), 0);
}

TEST_F(PhysicsFixture, ChildColliderReportsToItsObjectAndTheBodyObject) {
    GameObject* car = object("Car", {0, 0, 0});
    RigidBody* rb = car->addComponent<RigidBody>();
    rb->useGravity = false;
    GameObject* bumper = engine.createObject("Bumper", car->transform());
    bumper->transform()->setLocalPosition({0, 0, 1});
    // Objects made through engine.createObject come without a listener, so the child gets its own
    // here. The car already has one from object(), which lets the test see both receivers of the
    // same contact.
    bumper->addComponent<ContactListener>()->log = &log;
    auto* c = bumper->addComponent<BoxCollider>();
    c->size = {1, 1, 0.5f};
    // The bumper's front face is at z = 1 + 0.25 = 1.25 and the cone begins at 1.4 - 0.3 = 1.1, so
    // they overlap by 0.15. The cone is told of the touching collider's object, Bumper.
    sphere("Cone", {0, 0, 1.4f}, 0.3f, true);
    steps(1);
    EXPECT_EQ(c->attachedRigidbody(), rb);
    EXPECT_EQ(log.count("Bumper.triggerEnter:Cone"), 1);
    EXPECT_EQ(log.count("Car.triggerEnter:Cone"), 1);
    EXPECT_EQ(log.count("Cone.triggerEnter:Bumper"), 1);
}

TEST_F(PhysicsFixture, CallbacksComeInRegistrationOrder) {
    // Made far apart in one order, they enter one body in the same step.
    std::vector<std::string> names = {"T3", "T1", "T2"};
    // The names are in neither rising nor falling order, so callbacks sorted by name would not
    // pass for registration order.
    for (size_t i = 0; i < names.size(); ++i) sphere(names[i], {static_cast<float>(i) * 0.1f, 0, 0}, 1, true);
    SphereCollider* ball = sphere("Ball", {20, 0, 0}, 0.5f);
    body(ball, false);
    steps(1);
    ball->transform()->setPosition({0, 0, 0});
    steps(1);
    std::vector<std::string> ballEnters;
    for (auto& l : log.lines)
        if (l.rfind("Ball.triggerEnter", 0) == 0) ballEnters.push_back(l);
    EXPECT_EQ(ballEnters,
              (std::vector<std::string>{"Ball.triggerEnter:T3", "Ball.triggerEnter:T1", "Ball.triggerEnter:T2"}));
}

// A leaves the zone, and the zone's exit callback deactivates B, which is still inside, so the set
// of touching pairs changes while exits are being delivered. The zone must hear one exit for each
// ball, and B none, because its object is inactive by then.
TEST_F(PhysicsFixture, ExitCallbackThatDisablesAnotherColliderIsSafe) {
    struct Closer : Behaviour {
        Collider* other = nullptr;
        void onTriggerExit(Collider*) override {
            if (other) other->gameObject()->setActive(false);
        }
    };
    SphereCollider* zone = sphere("Zone", {0, 0, 0}, 1, true);
    SphereCollider* a = sphere("A", {0.2f, 0, 0}, 0.2f);
    SphereCollider* b = sphere("B", {-0.2f, 0, 0}, 0.2f);
    body(a, false);
    body(b, false);
    zone->gameObject()->addComponent<Closer>()->other = b;
    steps(1);
    a->transform()->setPosition({10, 0, 0});
    steps(2);
    EXPECT_FALSE(b->gameObject()->activeInHierarchy());
    EXPECT_EQ(log.count("Zone.triggerExit:A"), 1);
    EXPECT_EQ(log.count("Zone.triggerExit:B"), 1);
    EXPECT_EQ(log.count("B.triggerExit:Zone"), 0);
}

TEST_F(PhysicsFixture, IgnoredLayersPassThroughEachOther) {
    ground()->gameObject()->setLayer(8);
    SphereCollider* ball = sphere("Ball", {0, 1, 0}, 0.5f);
    ball->gameObject()->setLayer(9);
    body(ball);
    world->ignoreLayerCollision(8, 9);
    steps(60);
    // Had the layers collided, the ball would have come to rest on the ground at y = 0.5.
    EXPECT_LT(ball->transform()->position().y, -1.0f);
    EXPECT_TRUE(log.lines.empty());
    // The pair was set as (8, 9) and is asked for as (9, 8): the setting does not depend on the
    // order of the layers.
    EXPECT_TRUE(world->getIgnoreLayerCollision(9, 8));
}

TEST_F(PhysicsFixture, FieldsAreReachableByName) {
    BoxCollider* c = box("Crate", {0, 0, 0}, {1, 1, 1});
    RigidBody* rb = body(c);
    setField(*c, "size", Value(Vec3(2, 3, 4)));
    setField(*c, "isTrigger", Value(true));
    setField(*rb, "mass", Value(5.0f));
    setField(*rb, "isKinematic", Value(true));
    EXPECT_EQ(c->size, Vec3(2, 3, 4));
    EXPECT_TRUE(c->isTrigger);
    EXPECT_FLOAT_EQ(rb->mass, 5);
    EXPECT_TRUE(rb->isKinematic);
    // Field names are case-sensitive, and an unknown one throws instead of being ignored.
    EXPECT_THROW(setField(*rb, "Mass", Value(1.0f)), ReflectError);
}

// All three crumbs enter in the same step and are destroyed from inside the callbacks. They also
// overlap one another, so pairs between them lose their colliders during delivery too. Each crumb
// must still be reported exactly once, leaving the mouth as the only object and collider.
TEST_F(PhysicsFixture, CallbackThatRemovesObjectsAtOnceIsSafe) {
    struct Eater : Behaviour {
        void onTriggerEnter(Collider* c) override { Engine::current().destroyImmediate(c->gameObject()); }
    };
    SphereCollider* mouth = sphere("Mouth", {0, 0, 0}, 1, true);
    mouth->gameObject()->addComponent<Eater>();
    for (int i = 0; i < 3; ++i) body(sphere("Crumb", {0.1f * static_cast<float>(i), 0, 0}, 0.2f), false);
    steps(2);
    EXPECT_EQ(engine.findAllWithTag("Untagged").size(), 1u);
    EXPECT_EQ(world->colliderCount(), 1);
    EXPECT_EQ(log.count("Mouth.triggerEnter:Crumb"), 3);
}

// Pairs that nobody hears are not tracked; a listener added while they touch hears them from then on.
TEST_F(PhysicsFixture, ListenerAddedWhileTouchingHearsTheContact) {
    auto* zone = object("Zone", {0, 0, 0}, false)->addComponent<SphereCollider>();
    zone->isTrigger = true;
    auto* ball = object("Ball", {0.5f, 0, 0}, false)->addComponent<SphereCollider>();
    ball->radius = 0.25f;
    body(ball, false);
    steps(2);
    EXPECT_TRUE(log.lines.empty());
    ball->gameObject()->addComponent<ContactListener>()->log = &log;
    steps(2);
    // The first step after the listener is added brings the enter, although the shapes had touched
    // for two steps already, and the second brings the stay.
    EXPECT_EQ(log.count("Ball.triggerEnter:Zone"), 1);
    EXPECT_EQ(log.count("Ball.triggerStay:Zone"), 1);
    ball->transform()->setPosition({5, 0, 0});
    steps(1);
    EXPECT_EQ(log.count("Ball.triggerExit:Zone"), 1);
}

namespace {
// Hears trigger entries only; its stays are the default's.
class EnterOnly : public Behaviour {
public:
    // Points at a counter owned by the test and is not checked for null, so it must be set before
    // the first step that could bring an enter.
    int* entered = nullptr;
    void onTriggerEnter(Collider*) override { ++*entered; }
};
}  // namespace

// Stays go on to whoever hears them while the other side's behaviours have only the default, and
// reach a behaviour that hears them once it is added to such an object, or to its body's object.
TEST_F(PhysicsFixture, StaysReachWhoeverHearsThemOnEitherSide) {
    int entered = 0;
    auto* zone = object("Zone", {0, 0, 0}, false)->addComponent<SphereCollider>();
    zone->isTrigger = true;
    zone->gameObject()->addComponent<EnterOnly>()->entered = &entered;
    GameObject* rider = object("Rider", {0.5f, 0, 0}, false);
    GameObject* part = engine.createObject("Part", rider->transform());
    part->addComponent<SphereCollider>()->radius = 0.25f;
    rider->addComponent<RigidBody>()->useGravity = false;
    rider->addComponent<EnterOnly>()->entered = &entered;
    steps(3);
    // One enter comes from the zone and one from the rider, which hears its child's contact
    // through the body. Part has no behaviour of its own.
    EXPECT_EQ(entered, 2);
    EXPECT_TRUE(log.lines.empty());
    struct Step {
        GameObject* hearer;
        const char* line;
    };
    for (const Step& s : {Step{zone->gameObject(), "Zone.triggerStay:Part"}, Step{rider, "Rider.triggerStay:Zone"}}) {
        s.hearer->addComponent<ContactListener>()->log = &log;
        steps(3);
        // Asking for two stays in three steps leaves open whether the step right after adding the
        // listener already brings one.
        EXPECT_GE(log.count(s.line), 2) << s.line;
    }
}

namespace {
// Hears, by its own word, trigger contacts from objects with one tag only; writes down every
// callback it is sent, so that a test sees which pairs it is sent at all.
class TagListener : public ContactListener, public TriggerTags {
public:
    // Read through triggerTags(). A test that changes it after the world has stepped calls
    // world->triggerTagsChanged() so that the new tag counts.
    std::string heard = "Player";
    void triggerTags(TagSet& tags) const override { tags.add(heard); }
};

struct HearingFixture : PhysicsFixture {
    // A trigger volume tagged "Enemy" that hears only "Player".
    GameObject* zone() {
        GameObject* z = object("Zone", {0, 0, 0}, false);
        z->setTag("Enemy");
        z->addComponent<TagListener>()->log = &log;
        auto* s = z->addComponent<SphereCollider>();
        s->radius = 2;
        s->isTrigger = true;
        return z;
    }
};
}  // namespace

// A trigger pair goes to both sides when either side hears the other's tag (for a body, the tag
// of the part that touches), and nowhere when neither does.
TEST_F(HearingFixture, TriggerPairsReachBothSidesWhenEitherHearsTheOther) {
    // Nothing adds no behaviour at all, Enemy adds a listener limited to that tag, and Everything
    // adds a plain listener that declares no tags.
    enum class Hears { Nothing, Enemy, Everything };
    struct Case {
        const char* tag;
        Hears hears;
        const char* partTag;  // a solid child of the body with this tag, or none
        std::vector<std::string> lines;
    };
    // The zone is tagged "Enemy" and hears "Player". In the third case it does not hear the
    // other's tag, yet gets the callback because the other side hears "Enemy". In the last, the
    // touching part's "Player" tag decides, not the "Enemy" tag of its body's object.
    const std::vector<Case> cases = {
        {"Player", Hears::Nothing, nullptr, {"Zone.triggerEnter:Other"}},
        {"Enemy", Hears::Nothing, nullptr, {}},
        {"Enemy", Hears::Enemy, nullptr, {"Zone.triggerEnter:Other", "Other.triggerEnter:Zone"}},
        {"Enemy", Hears::Everything, nullptr, {"Zone.triggerEnter:Other", "Other.triggerEnter:Zone"}},
        {"Enemy", Hears::Nothing, "Player", {"Zone.triggerEnter:Part"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(static_cast<int>(c.hears)) + " " +
                     (c.partTag ? c.partTag : "-"));
        GameObject* z = zone();
        GameObject* other = object("Other", {1, 0, 0}, false);
        other->setTag(c.tag);
        if (c.hears == Hears::Enemy) {
            auto* l = other->addComponent<TagListener>();
            l->heard = "Enemy";
            l->log = &log;
        } else if (c.hears == Hears::Everything) {
            other->addComponent<ContactListener>()->log = &log;
        }
        // The collider goes on the child if there is one, otherwise on the object itself; the body
        // is put on the parent object in both cases.
        GameObject* solid = other;
        if (c.partTag) {
            solid = engine.createObject("Part", other->transform());
            solid->setTag(c.partTag);
            solid->transform()->setLocalPosition({0, 0.5f, 0});
        }
        solid->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        body(other->transform(), false, true);
        steps(2);
        // The second step can add stays, so only the enters are compared, including their order:
        // the zone's line comes first.
        std::vector<std::string> enters;
        for (const std::string& l : log.lines)
            if (l.find("triggerEnter") != std::string::npos) enters.push_back(l);
        EXPECT_EQ(enters, c.lines);
        engine.destroy(z);
        engine.destroy(other);
        // destroy() takes effect at the end of the frame, so a step is needed before the next case
        // reuses the same names; clearing afterwards also drops any exits this causes.
        steps(1);
        log.clear();
    }
}

// A side that comes to hear a pair it listened to all along gets no enter for it: the stays and
// the exit follow as they would have. A pair new to it enters as usual.
TEST_F(HearingFixture, HearingMoreLaterBringsNoEnterForWhatTouchedAllAlong) {
    // Both sides are tagged "Enemy" and hear only "Player", so at first neither hears the other
    // and the overlap stays silent.
    GameObject* z = zone();
    GameObject* crate = object("Crate", {1, 0, 0}, false);
    crate->setTag("Enemy");
    crate->addComponent<TagListener>()->log = &log;
    crate->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    body(crate->transform(), false, true);
    steps(3);
    EXPECT_TRUE(log.lines.empty());
    z->getComponent<TagListener>()->heard = "Enemy";
    world->triggerTagsChanged();
    steps(2);
    EXPECT_EQ(log.count("Zone.triggerEnter:Crate"), 0);
    EXPECT_EQ(log.count("Crate.triggerEnter:Zone"), 0);
    // Two stays in two steps mean they begin with the very first step after the change. The crate
    // gets them too, though it still hears only "Player", because the zone now hears its tag.
    EXPECT_EQ(log.count("Zone.triggerStay:Crate"), 2);
    EXPECT_EQ(log.count("Crate.triggerStay:Zone"), 2);
    // Late arrives in the same step in which the crate leaves, so a pair new to the zone gets its
    // enter while the old one, which never had an enter, still gets its exit on both sides.
    GameObject* late = object("Late", {-1, 0, 0}, false);
    late->setTag("Enemy");
    late->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    body(late->transform(), false, true);
    crate->transform()->setPosition({10, 0, 0});
    steps(1);
    EXPECT_EQ(log.count("Zone.triggerEnter:Late"), 1);
    EXPECT_EQ(log.count("Zone.triggerExit:Crate"), 1);
    EXPECT_EQ(log.count("Crate.triggerExit:Zone"), 1);
}
