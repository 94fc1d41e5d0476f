// What an engine owns is its own: a second engine (a nested one, or the next one in the process)
// sees none of the first one's components or objects.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"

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
