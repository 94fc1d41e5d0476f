/*
 * Checks how types enter the reflection registry: repeating a registration adds no fields, and a
 * type missing from the registry, or registered ahead of its base, is refused by name. The tests
 * share the one registry behind ms::Registry::get(), so an entry made by one test can still be
 * there when another looks.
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

// Has no MS_REFLECT, so the base that OrphanChild names cannot be found when OrphanChild is
// registered.
class Unlisted : public ms::Behaviour {};
class OrphanChild : public Unlisted {};
MS_REFLECT(OrphanChild, Unlisted) {}

TEST(Registration, AgainChangesNothing) {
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
    // The registration below outlasts this test, so on a repeat in the same process the type is
    // already known and the refusal cannot be seen.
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
    // The failed attempt must leave no partial entry behind.
    EXPECT_EQ(ms::Registry::get().find("OrphanChild"), nullptr);
}

}  // namespace
