/*
 * Checks how component types get into the type registry and what the registry then knows about
 * them. MS_REFLECT only describes a type; it becomes findable once a list or MS_REGISTER_HERE
 * registers it, and it then stays in the shared ms::Registry for later tests in the same process.
 * The cases cover registering twice, a scene naming an unregistered type, a type registered ahead
 * of its base, and the flag for trigger callbacks. Types registered in one test must therefore not
 * be assumed absent in another.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/reflect/Reflect.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/scene/SceneFile.h"
#include "game/GameTypes.h"
#include "tests/scene/TempAssets.h"

using ::testing::HasSubstr;

namespace {

class Described : public ms::Behaviour {
public:
    int value = 0;
};
MS_REFLECT(Described, ms::Behaviour) { t.field("value", &Described::value); }

class Unlisted : public ms::Behaviour {};

// Behaviour types with and without trigger callbacks of their own.
class UpdatesOnly : public ms::Behaviour {
protected:
    void update() override {}
};
MS_REFLECT(UpdatesOnly, ms::Behaviour) {}
class CollidesOnly : public ms::Behaviour {
public:
    void onCollisionEnter(const ms::Collision&) override {}
};
MS_REFLECT(CollidesOnly, ms::Behaviour) {}
class Enters : public ms::Behaviour {
public:
    void onTriggerEnter(ms::Collider*) override {}
};
MS_REFLECT(Enters, ms::Behaviour) {}
// Declares no callback itself: the member found through this type belongs to Enters, yet the flag
// must still come out true.
class EntersByInheritance : public Enters {};
MS_REFLECT(EntersByInheritance, Enters) {}
class StaysHidden : public ms::Behaviour {
protected:
    void onTriggerStay(ms::Collider*) override {}
};
MS_REFLECT(StaysHidden, ms::Behaviour) {}
class Exits : public ms::Behaviour {
public:
    void onTriggerExit(ms::Collider*) override {}
};
MS_REFLECT(Exits, ms::Behaviour) {}
// The base has no MS_REFLECT, so no other test can register it first and the failure does not
// depend on test order.
class OrphanChild : public Unlisted {};
MS_REFLECT(OrphanChild, Unlisted) {}

TEST(Registration, AgainChangesNothing) {
    // Both pointers are read again after the second registration, so the comparison relies on the
    // entries staying where they are.
    const ms::TypeInfo* image = ms::Registry::get().find("Image");
    const ms::TypeInfo* manager = ms::Registry::get().find("GameManager");
    ASSERT_TRUE(image && manager);
    size_t imageFields = image->fields.size(), managerFields = manager->fields.size();
    ms::registerEngineTypes();
    registerGameTypes();
    EXPECT_EQ(image->fields.size(), imageFields);
    EXPECT_EQ(manager->fields.size(), managerFields);
}

// A described type is unknown until a list registers it: a scene naming it is refused with its
// name, never loaded without the component.
TEST(Registration, DescribedButUnregisteredTypeIsRefusedByName) {
    mstest::TempAssets dir;
    ms::Assets assets(dir.root());
    const std::string scene = R"({"objects": [{"name": "A", "components": [{"type": "Described"}]}]})";
    std::vector<std::string> errors;
    // On a repeated run in the same process the type is already registered, so the refusal can be
    // checked only the first time round.
    if (!ms::Registry::get().find("Described")) {
        EXPECT_EQ(ms::parseScene(scene, "scenes/Test.json", assets, errors), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr("unknown component type \"Described\""));
    }
    MS_REGISTER_HERE(Described);
    errors.clear();
    EXPECT_NE(ms::parseScene(scene, "scenes/Test.json", assets, errors), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST(Registration, TypeBeforeItsBaseFailsNamingIt) {
    try {
        MS_REGISTER_HERE(OrphanChild);
        FAIL() << "registered without its base";
    } catch (const ms::ReflectError& e) { EXPECT_THAT(e.what(), HasSubstr("OrphanChild")); }
    // The failed attempt must leave no entry behind, or a later lookup would find a type without
    // its base.
    EXPECT_EQ(ms::Registry::get().find("OrphanChild"), nullptr);
}

// The physics world leaves a behaviour out of trigger contacts only when its type has none of
// the trigger callbacks; an override it cannot see (not public), or one inherited, counts.
TEST(Registration, KnowsWhichBehaviourTypesHaveTriggerCallbacks) {
    MS_REGISTER_HERE(UpdatesOnly);
    MS_REGISTER_HERE(CollidesOnly);
    MS_REGISTER_HERE(Enters);
    MS_REGISTER_HERE(EntersByInheritance);
    MS_REGISTER_HERE(StaysHidden);
    MS_REGISTER_HERE(Exits);
    struct Case {
        const char* type;
        bool callbacks;
    };
    // RigidBody and EnemyRobotShooter are not registered in this test; they must already be in the
    // registry, which the ASSERT_NE below checks before the flag is read.
    for (Case c : {Case{"UpdatesOnly", false}, Case{"CollidesOnly", false}, Case{"Enters", true},
                   Case{"EntersByInheritance", true}, Case{"StaysHidden", true}, Case{"Exits", true},
                   Case{"RigidBody", false}, Case{"EnemyRobotShooter", true}}) {
        const ms::TypeInfo* t = ms::Registry::get().find(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_EQ(t->triggerCallbacks, c.callbacks) << c.type;
    }
}

}  // namespace
