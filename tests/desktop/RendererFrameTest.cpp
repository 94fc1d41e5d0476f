// The 3D view drawn straight into a small offscreen window: what the renderer leaves in the frame,
// whatever was in it before, and how see-through things show against the sky.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "app/desktop/RenderScale.h"
#include "app/desktop/Renderer.h"
#include "app/desktop/Window.h"
#include "engine/core/Engine.h"
#include "engine/kits/Minimap.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Modules.h"
#include "tests/support/OffscreenWindow.h"
#include "tests/support/WindowLibraries.h"

namespace ms::app {
namespace {

constexpr int kW = 320, kH = 180;

struct Pixels {
    std::vector<unsigned char> rgba;
    // x, y from the bottom-left corner, as OpenGL reads them
    const unsigned char* at(int x, int y) const { return &rgba[static_cast<size_t>((y * kW + x) * 4)]; }
    int magenta() const {
        int n = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) n += rgba[i] > 240 && rgba[i + 1] < 16 && rgba[i + 2] > 240;
        return n;
    }
};

// A frame over one filled with magenta, as a frame left over from before may look: drawn as the
// game draws it, into the scene's own layer at full size, then put into the window.
Pixels frameOverMagenta(Renderer& renderer, Engine& engine, SceneTarget& target,
                        const std::vector<Viewport>& covered = {}) {
    Viewport view;
    EXPECT_TRUE(target.begin({kW, kH}, 1, view));
    EXPECT_EQ(view, (Viewport{0, 0, kW, kH}));
    glViewport(0, 0, kW, kH);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.drawScene(engine, view, covered);
    target.finish({kW, kH});
    target.present({kW, kH});
    Pixels p;
    p.rgba.resize(static_cast<size_t>(kW * kH * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}

GameObject* shape(Engine& engine, PrimitiveShape s, Vec3 at, Vec3 size, Color c) {
    GameObject* go = engine.createObject("Shape");
    go->transform()->setPosition(at);
    go->transform()->setLocalScale(size);
    auto* r = go->addComponent<MeshRenderer>();
    r->shape = s;
    auto m = std::make_shared<Material>();
    m->color = c;
    r->setMaterial(m);
    return go;
}

// A camera looking at a yellow box on green ground under the sky, with a see-through red box
// that has only the sky behind it. Returns the yellow box.
GameObject* buildScene(Engine& engine, GameObject*& cam) {
    addPresentationModules(engine);
    cam = engine.createObject("Camera");
    cam->addComponent<Camera>();
    GameObject* sun = engine.createObject("Sun");
    sun->addComponent<Light>()->color = Color{1, 1, 1, 1};
    sun->transform()->lookAt(Vec3(0.3f, -1, 0.5f), Vec3(0, 1, 0));
    shape(engine, PrimitiveShape::Plane, Vec3(0, 0, 0), Vec3(40, 1, 40), Color{0.3f, 0.5f, 0.3f, 1});
    GameObject* box = shape(engine, PrimitiveShape::Box, Vec3(0, 1.5f, -8), Vec3(2, 2, 2), Color{0.9f, 0.9f, 0.1f, 1});
    shape(engine, PrimitiveShape::Box, Vec3(-4, 5, -10), Vec3(2, 2, 2), Color{1, 0, 0, 0.5f});
    cam->transform()->setPosition(Vec3(0, 2, 0));
    cam->transform()->lookAt(Vec3(0, 2.5f, -10), Vec3(0, 1, 0));
    engine.runFrame(1.0 / 60);
    return box;
}

// The offscreen window, the renderer started on it and the test scene in an engine, made and let
// go in that order as a scenario would.
struct Stage {
    std::unique_ptr<Window> window;
    std::optional<Renderer> renderer;
    std::optional<Engine> engine;
    GameObject* cam = nullptr;
    GameObject* box = nullptr;
    // 0 once all is ready, else what the scenario returns.
    int open() {
        window = mstest::openOffscreenWindow({kW, kH});
        if (!window) return mstest::kNoWindow;
        std::string why;
        if (!renderer.emplace().init(why)) {
            ADD_FAILURE() << why;
            return 1;
        }
        box = buildScene(engine.emplace(), cam);
        return 0;
    }
};

int frameScenario() {
    Stage stage;
    if (const int failed = stage.open()) return failed;
    Renderer& renderer = *stage.renderer;
    Engine& engine = *stage.engine;
    GameObject *cam = stage.cam, *box = stage.box;
    SceneTarget target;  // kept from frame to frame, as the game keeps it

    Pixels first = frameOverMagenta(renderer, engine, target);
    EXPECT_EQ(first.magenta(), 0) << "every pixel is drawn: the ground, the box, or the sky";
    const unsigned char* centre = first.at(kW / 2, kH / 2 - 4);
    EXPECT_GT(centre[0], centre[2] + 30);
    EXPECT_GT(centre[1], centre[2] + 30) << "the yellow box in the middle";
    // The see-through box shows over the sky: red mixed into the sky's blue (the yellow box is red
    // and green alike).
    int reddish = 0;
    for (int y = kH / 2; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const unsigned char* p = first.at(x, y);
            reddish += p[0] > p[1] + 40 && p[0] > p[2] + 40;
        }
    EXPECT_GT(reddish, 100) << "the see-through box is drawn in front of the sky";

    // What the widgets will cover is left undrawn, frame after frame (the depth range's halves
    // take turns), and is drawn again once uncovered.
    const Viewport hidden{kW / 2 - 20, kH / 2 - 15, 40, 30};  // over the box, the ground and the sky
    for (int i = 0; i < 4; ++i) {
        const bool cover = i < 2;
        Pixels p =
            frameOverMagenta(renderer, engine, target, cover ? std::vector<Viewport>{hidden} : std::vector<Viewport>{});
        EXPECT_EQ(p.magenta(), cover ? hidden.width * hidden.height : 0) << "frame " << i;
        if (cover) {
            EXPECT_EQ(p.at(hidden.x, hidden.y)[1], 0) << "frame " << i << ": the corners are left";
            EXPECT_EQ(p.at(hidden.x + hidden.width - 1, hidden.y + hidden.height - 1)[1], 0) << "frame " << i;
        }
    }

    // The box goes; the next frames show the sky where it was, never what the last frame left.
    box->transform()->setPosition(Vec3(0, -50, 0));
    engine.runFrame(1.0 / 60);
    for (int i = 0; i < 3; ++i) {
        Pixels after = frameOverMagenta(renderer, engine, target);
        EXPECT_EQ(after.magenta(), 0) << "frame " << i;
        const unsigned char* was = after.at(kW / 2, kH / 2 - 4);
        EXPECT_LT(was[0], was[2]) << "frame " << i << ": the sky's blue where the box was";
    }

    // Straight down past the end of the ground: the dome's floor has the ground's colour.
    cam->transform()->setPosition(Vec3(200, 30, 0));
    cam->transform()->lookAt(Vec3(200, 0, 0.01f), Vec3(0, 1, 0));
    engine.runFrame(1.0 / 60);
    Pixels down = frameOverMagenta(renderer, engine, target);
    EXPECT_EQ(down.magenta(), 0) << "nothing under the view but the sky's floor";
    return ::testing::Test::HasFailure() ? 1 : 0;
}

TEST(DesktopRenderer, EveryPixelIsDrawnWithoutClearingAndSeeThroughThingsShowOverTheSky) {
    mstest::expectWindowChildPasses(frameScenario);
}

// At a render scale below 1 the scene is drawn into a smaller picture and spread over the whole
// window: nothing of the window's last frame is left, the box is still in the middle, and the
// depth halves' turns work in the smaller picture as in the window.
int scaledScenario() {
    Stage stage;
    if (const int failed = stage.open()) return failed;
    Renderer& renderer = *stage.renderer;
    Engine& engine = *stage.engine;
    GameObject* box = stage.box;
    SceneTarget target;
    auto scaledFrame = [&](float scale) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kW, kH);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Viewport view;
        EXPECT_TRUE(target.begin({kW, kH}, scale, view));
        EXPECT_EQ(view, SceneTarget::scaled({kW, kH}, scale));
        renderer.drawScene(engine, view);
        target.finish({kW, kH});
        target.present({kW, kH});
        Pixels p;
        p.rgba.resize(static_cast<size_t>(kW * kH * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        return p;
    };
    for (float scale : {0.5f, 0.75f}) {
        Pixels p = scaledFrame(scale);
        EXPECT_EQ(p.magenta(), 0) << scale;
        const unsigned char* centre = p.at(kW / 2, kH / 2 - 4);
        EXPECT_GT(centre[1], centre[2] + 30) << scale << ": the yellow box in the middle";
        EXPECT_GT(p.at(kW / 2, 8)[1], p.at(kW / 2, 8)[2]) << scale << ": the green ground at the bottom";
    }
    box->transform()->setPosition(Vec3(0, -50, 0));
    engine.runFrame(1.0 / 60);
    for (int i = 0; i < 3; ++i) {
        Pixels after = scaledFrame(0.5f);
        const unsigned char* was = after.at(kW / 2, kH / 2 - 4);
        EXPECT_LT(was[0], was[2]) << "frame " << i << ": the sky's blue where the box was";
    }
    return ::testing::Test::HasFailure() ? 1 : 0;
}

TEST(DesktopRenderer, AScaledSceneFillsTheWindow) { mstest::expectWindowChildPasses(scaledScenario); }

// The minimap is drawn into a layer of its own, with its own depth, between frames of the scene:
// seen from above, the box stands on the ground whichever turn the scene's depth halves are at
// (drawn nearest first and without depth, the ground would paint over it).
int minimapScenario() {
    Stage stage;
    if (const int failed = stage.open()) return failed;
    Renderer& renderer = *stage.renderer;
    Engine& engine = *stage.engine;
    GameObject* box = stage.box;
    auto* map = engine.createObject("Map")->addComponent<Minimap>();
    map->setTarget(box);
    map->viewSize = 20;
    engine.runFrame(1.0 / 60);
    SceneTarget target;
    PictureLayer mapLayer;
    const Viewport at{kW - 70, kH - 70, 64, 64};
    for (int frame = 0; frame < 3; ++frame) {
        Viewport view;
        EXPECT_TRUE(mapLayer.begin(at.width, at.height));
        renderer.drawMinimap(engine, *map, {0, 0, at.width, at.height});
        EXPECT_TRUE(target.begin({kW, kH}, 1, view));
        renderer.drawScene(engine, view, {at});
        target.finish({kW, kH});
        mapLayer.put(at, target.interfaceFramebuffer());
        target.present({kW, kH});
        unsigned char centre[4] = {0, 0, 0, 0}, ground[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(at.x + at.width / 2, at.y + at.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
        glReadPixels(at.x + 4, at.y + 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, ground);
        EXPECT_GT(centre[0], centre[2] + 40) << "frame " << frame << ": the yellow box in the map's middle";
        EXPECT_LT(ground[0], ground[1]) << "frame " << frame << ": the green ground round it";
    }
    return ::testing::Test::HasFailure() ? 1 : 0;
}

TEST(DesktopRenderer, TheMinimapDrawsWithItsOwnDepth) { mstest::expectWindowChildPasses(minimapScenario); }

}  // namespace
}  // namespace ms::app

#endif
