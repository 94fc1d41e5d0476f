// Which shadow casters the renderer keeps in its settled layer, and when it draws the layer again.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/ShadowLayer.h"

namespace ms::app {
namespace {

struct Scene {
    std::vector<RenderItem> items;
    std::vector<const RenderItem*> casters() const {
        std::vector<const RenderItem*> out;
        for (const RenderItem& it : items) out.push_back(&it);
        return out;
    }
};

// Stand-ins for mesh renderers: only their addresses are used, as names.
const MeshRenderer* key(int n) { return reinterpret_cast<const MeshRenderer*>(static_cast<uintptr_t>(16 * (n + 1))); }

RenderItem caster(int n, Vec3 at) {
    RenderItem it;
    it.renderer = key(n);
    it.world = glm::translate(Mat4(1), at);
    return it;
}

const Mat4 kMap = glm::ortho(-32.f, 32.f, -32.f, 32.f, -150.f, 150.f);

// Runs `frames` frames; counts how many of them drew the layer again.
int run(ShadowLayer& layer, Scene& scene, int frames, const Mat4& map = kMap) {
    int redraws = 0;
    for (int i = 0; i < frames; ++i) redraws += layer.update(scene.casters(), map);
    return redraws;
}

TEST(DesktopShadowLayer, StillCastersSettleIntoTheLayerAndMovingOnesAreDrawnEachFrame) {
    ShadowLayer layer;
    Scene scene{{caster(0, {0, 0, 0}), caster(1, {5, 0, 0})}};
    EXPECT_TRUE(layer.update(scene.casters(), kMap));  // the first frame starts an empty layer
    EXPECT_FALSE(layer.inLayer(0));
    for (int i = 1; i <= ShadowLayer::kSettleFrames + 1; ++i) {
        scene.items[1].world = glm::translate(Mat4(1), Vec3(5 + 0.1f * i, 0, 0));  // keeps walking
        layer.update(scene.casters(), kMap);
    }
    EXPECT_TRUE(layer.inLayer(0));
    EXPECT_FALSE(layer.inLayer(1));
    EXPECT_EQ(layer.layerSize(), 1);
    // Nothing in the layer changes: it holds, frame after frame.
    scene.items[1].world = glm::translate(Mat4(1), Vec3(20, 0, 0));
    EXPECT_EQ(run(layer, scene, 1), 0);
    EXPECT_TRUE(layer.inLayer(0));
}

TEST(DesktopShadowLayer, TheLayerIsDrawnAgainWhenItNoLongerShowsWhatIsThere) {
    struct Case {
        const char* what;
        void (*change)(Scene&);
        bool mapMoves;
        int layerAfter;  // casters in the layer right after the change
    };
    const Case cases[] = {
        {"a settled caster moves", [](Scene& s) { s.items[0].world[3].x += 0.01f; }, false, 1},
        {"a settled caster goes", [](Scene& s) { s.items.erase(s.items.begin()); }, false, 1},
        {"a settled caster is posed anew",
         [](Scene& s) {
             static const std::vector<Quat> raised{Quat(0.9f, 0.1f, 0, 0)};
             s.items[0].pose = &raised;
         },
         false, 1},
        {"another model takes its place", [](Scene& s) { s.items[0].model = reinterpret_cast<const Model*>(64); },
         false, 1},
        {"the map moves", [](Scene&) {}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShadowLayer layer;
        Scene scene{{caster(0, {0, 0, 0}), caster(1, {5, 0, 0})}};
        run(layer, scene, ShadowLayer::kSettleFrames + 2);
        ASSERT_EQ(layer.layerSize(), 2);
        c.change(scene);
        const Mat4 map = c.mapMoves ? glm::translate(kMap, Vec3(2, 0, 0)) : kMap;
        EXPECT_TRUE(layer.update(scene.casters(), map));
        EXPECT_EQ(layer.layerSize(), c.layerAfter);
        for (size_t i = 0; i < scene.items.size(); ++i)
            EXPECT_EQ(layer.inLayer(i), layer.layerSize() == 2 || scene.items[i].renderer == key(1)) << i;
    }
}

TEST(DesktopShadowLayer, CastersThatComeToRestJoinTheLayerWithinAFewFrames) {
    ShadowLayer layer;
    Scene scene{{caster(0, {0, 0, 0})}};
    run(layer, scene, ShadowLayer::kSettleFrames + 2);
    ASSERT_EQ(layer.layerSize(), 1);
    scene.items.push_back(caster(1, {3, 0, 0}));  // a crate dropped in, at rest from now on
    EXPECT_EQ(run(layer, scene, 2 * ShadowLayer::kSettleFrames + 1), 1);
    EXPECT_EQ(layer.layerSize(), 2);
    // Something with nothing to know it by is never kept.
    RenderItem anonymous = caster(2, {6, 0, 0});
    anonymous.renderer = nullptr;
    scene.items.push_back(anonymous);
    run(layer, scene, 3 * ShadowLayer::kSettleFrames);
    EXPECT_FALSE(layer.inLayer(2));
}

}  // namespace
}  // namespace ms::app

#endif
