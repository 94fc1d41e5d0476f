// What an engine owns is its own: a second engine (a nested one, or the next one in the process)
// sees none of the first one's components or objects.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/reflect/Reflect.h"

using namespace ms;

namespace {

// A listed type of the test's own: enabled beacons are in their engine's live list.
class Beacon : public Behaviour {
protected:
    void onEnable() override { listLive(this); }
    void onDisable() override { unlistLive(this); }

private:
    template <class> friend class ms::LiveList;
    size_t liveIndex_ = kNotListed;
};
MS_REFLECT(Beacon, Behaviour) {}

std::string names(const std::vector<Beacon*>& list) {
    std::string s;
    for (Beacon* b : list) s += b->gameObject()->name();
    return s;
}

}  // namespace

TEST(EngineOwnership, LiveListsBelongToTheirEngine) {
    auto outer = std::make_unique<Engine>();
    outer->createObject("A")->addComponent<Beacon>();
    Beacon* b = outer->createObject("B")->addComponent<Beacon>();
    outer->createObject("C")->addComponent<Beacon>();
    b->setEnabled(false);
    EXPECT_EQ(names(liveObjects<Beacon>()), "AC");
    {
        Engine inner;
        EXPECT_TRUE(liveObjects<Beacon>().empty());
        inner.createObject("X")->addComponent<Beacon>();
        EXPECT_EQ(names(liveObjects<Beacon>()), "X");
        EXPECT_EQ(outer->live<Beacon>().size(), 2u);
    }
    EXPECT_EQ(names(liveObjects<Beacon>()), "AC");
    b->setEnabled(true);
    EXPECT_EQ(names(liveObjects<Beacon>()), "ACB");
    outer.reset();
    EXPECT_TRUE(liveObjects<Beacon>().empty());
}

// Each engine keeps its own object slots; a handle never crosses to another engine's objects,
// even where the next engine reuses the same slot.
TEST(EngineOwnership, HandlesNeverReachAnotherEnginesObjects) {
    Ref<GameObject> old;
    Ref<Beacon> oldBeacon;
    {
        Engine first;
        GameObject* a = first.createObject("A");
        oldBeacon = a->addComponent<Beacon>();
        old = a;
        ASSERT_TRUE(old);
        {
            Engine nested;
            EXPECT_FALSE(old) << "the outer engine's object is not the nested engine's";
            nested.createObject("N")->addComponent<Beacon>();
        }
        EXPECT_EQ(old.get(), a) << "back in the outer engine, its handles work again";
    }
    Engine second;
    for (int i = 0; i < 4; ++i) second.createObject("B")->addComponent<Beacon>();
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldBeacon);
    EXPECT_EQ(second.objects().liveCount(), 12u);  // four objects, their transforms and beacons
}

// Templates belong to no engine: made while one runs, they outlive it and are copied by the next.
TEST(EngineOwnership, TemplatesOutliveTheEngineThatMadeThem) {
    MS_REGISTER_HERE(Beacon);
    std::unique_ptr<Template> tmpl;
    {
        Engine first;
        tmpl = std::make_unique<Template>("Crate");
        tmpl->createChild("Lid", nullptr)->addComponent<Beacon>();
        EXPECT_EQ(first.objects().liveCount(), 0u);
    }
    Ref<GameObject> lid = tmpl->root().transform()->find("Lid")->gameObject();
    EXPECT_TRUE(lid) << "template handles resolve with no engine running";
    Engine second;
    EXPECT_TRUE(lid);
    GameObject* copy = second.instantiate(*tmpl, Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(copy->transform()->find("Lid"), nullptr);
    EXPECT_NE(copy->transform()->find("Lid")->gameObject(), lid.get());
    EXPECT_EQ(names(liveObjects<Beacon>()), "Lid");
    tmpl.reset();
    EXPECT_FALSE(lid);
}
