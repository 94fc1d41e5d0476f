// What the scene leaves undrawn under the widgets: which images paint over it opaquely, and the
// whole pixels such an image surely covers.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "app/desktop/Overlays.h"
#include "app/desktop/UiPainter.h"
#include "app/desktop/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Modules.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "tests/support/OffscreenWindow.h"
#include "tests/support/WindowLibraries.h"

namespace ms::app {
namespace {

// Near edges are expected rounded up and far edges down, after scaling. The second case spans x
// 10.5 to 40.5, so whole pixels run from 11 to 40, a width of 29. In the last case 5.2 rounds up
// to 6 and 5.7 down to 5, and the size has to come out as 0, not -1.
TEST(DesktopCover, WholePixelsInsideARect) {
    struct Case {
        Rect r;
        float scale;
        Viewport want;
    } cases[] = {
        {{10, 20, 30, 40}, 1, {10, 20, 30, 40}},
        {{10.5f, 20.2f, 30, 40}, 1, {11, 21, 29, 39}},  // part pixels at the edges are left out
        {{10, 20, 30, 40}, 2, {20, 40, 60, 80}},        // a window pixel is 2 by 2 framebuffer pixels
        {{5.2f, 5.2f, 0.5f, 0.5f}, 1, {6, 6, 0, 0}},    // no whole pixel
    };
    for (const Case& c : cases) {
        const Viewport v = pixelsInside(c.r, c.scale, c.scale);
        EXPECT_EQ(v, c.want) << c.r.x << "," << c.r.y << " scale " << c.scale << ": got " << v.x << "," << v.y << " "
                             << v.width << "x" << v.height;
    }
}

// Writes a 4 by 4 RGBA picture, grey with full alpha. With `hole`, byte 4 * 5 + 3 clears the alpha
// of pixel 5, the second in the second row, so a single clear pixel must be enough to disqualify a
// sprite. The sprites folder has to exist already.
void writeSprite(const std::filesystem::path& dir, const std::string& name, bool hole) {
    std::vector<unsigned char> px(4 * 4 * 4, 200);
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    if (hole) px[4 * 5 + 3] = 0;  // one clear pixel
    stbi_write_png((dir / "sprites" / (name + ".png")).string().c_str(), 4, 4, 4, px.data(), 16);
}

// Lays ten images out in a row and compares the rectangles the painter calls opaque with a fixed
// list. Image n, counted from 0, starts at x = 110 * n, so adding, removing or reordering an image
// shifts the expected values of those after it.
int coverScenario() {
    auto window = mstest::openOffscreenWindow({320, 180});
    if (!window) return mstest::kNoWindow;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ms_cover_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sprites");
    writeSprite(dir, "Solid", false);
    writeSprite(dir, "Holed", true);

    Engine engine;
    addPresentationModules(engine);
    RenderSystem::of(engine).setScreenSize({1280, 720});
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>();
    float x = 0;
    auto image = [&](const std::string& name, Color c, const std::string& sprite = "") {
        GameObject* go = engine.createObject(name, canvas->transform());
        auto* rt = go->addComponent<RectTransform>();
        // With anchors and pivot at the bottom left, anchoredPosition is the image's lower left
        // corner, so the expected x and y can be read straight from it.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, 10};
        rt->sizeDelta = {100, 50};
        x += 110;
        auto* img = go->addComponent<Image>();
        img->color = c;
        if (!sprite.empty()) {
            img->sprite = std::make_shared<Sprite>();
            img->sprite->texture = sprite + ".png";
        }
        return img;
    };
    const Color solid{1, 1, 1, 1};
    image("Plain", solid);
    image("Faint", {1, 1, 1, 0.8f});
    image("SolidSprite", solid, "Solid");
    image("HoledSprite", solid, "Holed");
    image("MissingSprite", solid, "Missing");  // drawn as a plain fill
    // Sixth image, at x 550: half filled, it should count only for its filled part, 0.5 * 100 = 50
    // wide.
    Image* bar = image("Bar", solid);
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->setFillAmount(0.5f);
    Image* dial = image("Dial", solid);
    dial->type = ImageType::Filled;
    image("Warning", solid);  // the edge tint fades inwards
    image("Disabled", solid)->gameObject()->addComponent<Button>()->interactable = false;
    image("Pressable", solid)->gameObject()->addComponent<Button>();

    Assets assets(dir.string());
    TextureCache textures(assets);
    UiPainter painter(engine, textures);
    const std::vector<Rect> got = painter.opaqueRects(UISystem::of(engine).drawList(), Vec2(-1, -1));
    // The gaps are the images that must not count: 110 Faint, 330 HoledSprite, 660 Dial, 770
    // Warning and 880 Disabled.
    const float want[][2] = {{0, 100}, {220, 100}, {440, 100}, {550, 50}, {990, 100}};  // x and width
    EXPECT_EQ(got.size(), std::size(want));
    // A wrong count does not end the test, so the loop stops at the shorter list.
    for (size_t i = 0; i < std::min(got.size(), std::size(want)); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(got[i].width, want[i][1]) << i;
        EXPECT_FLOAT_EQ(got[i].y, 10) << i;
        EXPECT_FLOAT_EQ(got[i].height, 50) << i;
    }
    std::filesystem::remove_all(dir);
    // Failed expectations do not stop the function, so they are turned into a non-zero result
    // here.
    return ::testing::Test::HasFailure() ? 1 : 0;
}

TEST(DesktopCover, OnlyOpaqueImagesCoverTheScene) { mstest::expectWindowChildPasses(coverScenario); }

}  // namespace
}  // namespace ms::app

#endif
