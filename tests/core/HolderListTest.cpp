// Holder lists (the autopilot's, the renderer's) stay in the order a walk over every object
// finds them, whether the objects were reordered or a holder came or went.
#include <gtest/gtest.h>

#include "engine/core/HolderList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace {

// The reference order, gathered afresh from the engine on every call. The fold stops at the first
// type found, so an object holding several of them is listed once.
template <class... Ts> std::vector<ms::GameObject*> walk(const ms::Engine& engine) {
    std::vector<ms::GameObject*> out;
    engine.forEachObject([&](ms::GameObject& g) {
        if ((g.getComponent<Ts>() || ...)) out.push_back(&g);
        return true;
    });
    return out;
}

std::vector<std::string> names(const std::vector<ms::GameObject*>& list) {
    std::vector<std::string> out;
    for (auto* g : list) out.push_back(g->name());
    return out;
}

TEST(HolderList, KeepsTheWalksOrderAsObjectsMoveAndHoldersComeAndGo) {
    ms::Engine engine;
    auto* level = engine.createObject("Level");
    auto* group = engine.createObject("Group", level->transform());
    auto make = [&](const char* name, ms::GameObject* parent, bool slider = false) {
        auto* g = engine.createObject(name, parent ? parent->transform() : nullptr);
        if (slider) g->addComponent<ms::Slider>();
        else g->addComponent<ms::Button>();
        return g;
    };
    auto* a = make("A", group);
    auto* b = make("B", group);
    auto* c = make("C", level, true);
    engine.createObject("Plain", group->transform());
    auto* d = make("D", nullptr);
    // Two lists over the same objects: C holds a Slider, so it belongs in the first and must stay
    // out of the second.
    ms::HolderList<ms::Button, ms::Slider> list;
    ms::HolderList<ms::Button> buttons;
    // Both lists live through the whole test and are asked again after each step, so an order kept
    // from an earlier step would show up as a mismatch.
    auto same = [&](const char* step) {
        EXPECT_EQ(names(list.of(engine)), names(walk<ms::Button, ms::Slider>(engine))) << step;
        EXPECT_EQ(names(buttons.of(engine)), names(walk<ms::Button>(engine))) << step;
    };
    same("made");
    // Pins the order to known names once. The other checks compare two computed lists, which would
    // also agree if both were empty.
    ASSERT_EQ(names(list.of(engine)), (std::vector<std::string>{"A", "B", "C", "D"}));
    b->transform()->setSiblingIndex(0);
    same("a sibling moved to the front");
    a->transform()->setParent(nullptr);
    same("taken off its parent: now the last root");
    // The roots are now Level, D, A. Index 2 puts Level last, which gives D, A, B, C.
    level->transform()->setSiblingIndex(2);
    same("a root moved behind the others");
    engine.keepAlive(level);
    same("kept alive: walked after the active scene");
    c->transform()->setParent(d->transform());
    same("moved under another holder");
    make("E", group);
    same("a holder came");
    engine.runFrame(1.0 / 60);
    // Removal waits for the end of a frame, hence the runFrame before comparing.
    ms::destroy(b);
    engine.runFrame(1.0 / 60);
    same("a holder went");
    // Group brings E along, so E now comes before A, the root after D.
    group->transform()->setParent(d->transform());
    same("moved with its children");
}

}  // namespace
