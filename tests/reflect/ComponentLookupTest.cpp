// Finding components by type goes by registered type ids; these cases are where ids and the C++
// hierarchy could disagree.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"

namespace {

class Part : public ms::Behaviour {};
class Wheel : public Part {};
class SpareWheel : public Wheel {};  // registered under Part, skipping Wheel
class Motor : public Part {};
struct Hittable {
    virtual ~Hittable() = default;
};
class Bumper : public Part, public Hittable {};
class Unlisted : public ms::Behaviour {};
class UnlistedChild : public Unlisted {};
class LateBase : public ms::Behaviour {};
class LateChild : public LateBase {};

MS_REFLECT(Part, ms::Behaviour) {}
MS_REFLECT(Wheel, Part) {}
MS_REFLECT(SpareWheel, Part) {}
MS_REFLECT(Motor, Part) {}
MS_REFLECT(Bumper, Part) {}
MS_REFLECT(LateBase, ms::Behaviour) {}
MS_REFLECT(LateChild, LateBase) {}

struct ComponentLookup : ::testing::Test {
    ms::Engine engine;
    static void SetUpTestSuite() {
        MS_REGISTER_HERE(Part);
        MS_REGISTER_HERE(Wheel);
        MS_REGISTER_HERE(SpareWheel);
        MS_REGISTER_HERE(Motor);
        MS_REGISTER_HERE(Bumper);
    }
};

TEST_F(ComponentLookup, FindsByEveryBaseTheTypeHas) {
    ms::GameObject* car = engine.createObject("car");
    auto* motor = car->addComponent<Motor>();
    auto* spare = car->addComponent<SpareWheel>();
    auto* bumper = car->addComponent<Bumper>();
    auto* odd = car->addComponent<UnlistedChild>();
    EXPECT_EQ(car->getComponent<Wheel>(), spare) << "the base skipped at registration still counts";
    EXPECT_EQ(car->getComponent<SpareWheel>(), spare);
    EXPECT_EQ(car->getComponent<Part>(), motor) << "the first in order";
    EXPECT_EQ(car->getComponent<ms::Behaviour>(), motor);
    EXPECT_EQ(car->getComponent<Hittable>(), bumper) << "a base that is no component";
    EXPECT_EQ(car->getComponent<Unlisted>(), odd) << "an unregistered type";
    EXPECT_EQ(car->getComponent<ms::Collider>(), nullptr);
    EXPECT_EQ(car->getComponents<Part>(), (std::vector<Part*>{motor, spare, bumper}));
    EXPECT_EQ(car->getComponents<Wheel>(), (std::vector<Wheel*>{spare}));
}

// A component attached before a base of its type was registered is still found through it, and
// those attached afterwards too.
TEST_F(ComponentLookup, TypeRegisteredAfterTheComponentWasAttached) {
    ms::GameObject* g = engine.createObject("g");
    auto* early = g->addComponent<LateChild>();
    EXPECT_EQ(g->getComponent<LateBase>(), early);
    MS_REGISTER_HERE(LateBase);
    MS_REGISTER_HERE(LateChild);
    EXPECT_EQ(g->getComponent<LateBase>(), early);
    ms::GameObject* h = engine.createObject("h");
    auto* later = h->addComponent<LateChild>();
    EXPECT_EQ(h->getComponent<LateBase>(), later);
    EXPECT_EQ(h->getComponent<LateChild>(), later);
    EXPECT_EQ(h->getComponent<Part>(), nullptr);
    h->addComponent<Wheel>();
    EXPECT_EQ(g->getComponent<Part>(), nullptr);
    EXPECT_NE(h->getComponent<Part>(), nullptr);
}

}  // namespace

namespace {

// What a cache of "objects holding a T" relies on: the version of T moves when a T (or a type
// derived from it) is attached or deleted, also with its object, and not for other types; the
// order version moves when objects are re-parented or reordered.
TEST_F(ComponentLookup, VersionsTellACacheWhenItIsStale) {
    using G = ms::GameObject;
    ms::GameObject* a = engine.createObject("a");
    ms::GameObject* b = engine.createObject("b");
    uint64_t parts = G::populationVersion<Part>(), wheels = G::populationVersion<Wheel>();
    uint64_t motors = G::populationVersion<Motor>(), order = G::orderVersion();
    a->addComponent<SpareWheel>();
    EXPECT_NE(G::populationVersion<Part>(), parts);
    EXPECT_NE(G::populationVersion<Wheel>(), wheels) << "by its C++ base too";
    EXPECT_EQ(G::populationVersion<Motor>(), motors);

    parts = G::populationVersion<Part>();
    wheels = G::populationVersion<Wheel>();
    b->transform()->setParent(a->transform());
    EXPECT_NE(G::orderVersion(), order);
    order = G::orderVersion();
    b->transform()->setPosition({1, 2, 3});
    EXPECT_EQ(G::orderVersion(), order) << "moving is no reordering";
    EXPECT_EQ(G::populationVersion<Part>(), parts);

    engine.destroyImmediate(a);  // its wheel goes with it
    EXPECT_NE(G::populationVersion<Wheel>(), wheels);
    EXPECT_NE(G::populationVersion<Part>(), parts);
    EXPECT_EQ(G::populationVersion<Motor>(), motors);
}

}  // namespace
