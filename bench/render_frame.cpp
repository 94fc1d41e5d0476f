// One desktop frame of level 1, drawn again and again from the same moment of play: the 3D view
// with its shadow map and sky, the minimap and the widgets, finished by the driver each time. Runs
// on SDL's offscreen driver (no display needed). Times are the processor time of the whole
// process a frame (the software rasteriser's threads included), which holds steadier than the
// wall clock on a busy machine; the wall time per frame is printed beside it.
//
// Also the renderer's work before any drawing: the render list of a scene of many props, culled
// to a camera's view and put in drawing order.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/Culling.h"
#include "bench/BenchMain.h"

#ifdef MECHSHIFT_HAVE_DESKTOP
#include <epoxy/gl.h>
#include <imgui.h>

#include "app/Session.h"
#include "app/desktop/Overlays.h"
#include "app/desktop/RenderScale.h"
#include "app/desktop/Renderer.h"
#include "app/desktop/UiPainter.h"
#include "app/desktop/Window.h"
#include "engine/kits/Minimap.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#endif

namespace {

double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A city block: `n` boxes on a grid around the camera, which sees about a sixth of them.
void BM_RenderList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<ms::RenderItem> items(static_cast<size_t>(n));
    const int side = static_cast<int>(std::sqrt(static_cast<double>(n))) + 1;
    for (int i = 0; i < n; ++i) {
        const ms::Vec3 at(static_cast<float>(i % side - side / 2) * 6, 0, static_cast<float>(i / side - side / 2) * 6);
        items[static_cast<size_t>(i)].world = glm::scale(glm::translate(ms::Mat4(1), at), ms::Vec3(3, 8, 3));
    }
    const ms::Mat4 view = glm::lookAt(ms::Vec3(0, 20, 0), ms::Vec3(0, 0, -40), ms::Vec3(0, 1, 0));
    const ms::Mat4 proj = glm::perspective(glm::radians(60.f), 16.f / 9.f, 0.3f, 300.f);
    size_t drawn = 0;
    for (auto _ : state) {
        const ms::app::Frustum f(proj * view);
        drawn = ms::app::opaqueDrawOrder(items, view, f).size();
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_RenderList)->Arg(1000)->Arg(10000);

#ifdef MECHSHIFT_HAVE_DESKTOP

struct Desk {
    std::unique_ptr<ms::app::Window> window;
    std::unique_ptr<ms::app::Session> session;
    std::unique_ptr<ms::app::Renderer> renderer;
    std::unique_ptr<ms::app::TextureCache> textures;
    std::unique_ptr<ms::app::UiPainter> painter;
    // As in the game, the scene and the minimap are drawn into layers of their own.
    std::unique_ptr<ms::app::SceneTarget> target;
    std::unique_ptr<ms::app::PictureLayer> mapLayer;
    std::string error;
    std::string dataDir =
        (std::filesystem::temp_directory_path() / ("ms_bench_render_" + std::to_string(getpid()))).string();

    ~Desk() {
        painter.reset();
        textures.reset();
        renderer.reset();
        session.reset();
        window.reset();
        std::filesystem::remove_all(dataDir);
    }

    bool open() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        window = ms::app::Window::open({1280, 720}, false, error);
        if (!window) return false;
        ms::app::SessionOptions opts;
        opts.assetsDir = MECHSHIFT_DEFAULT_ASSETS;
        opts.dataDir = dataDir;
        opts.level = 1;
        opts.seed = 1;
        opts.autopilot = true;
        opts.headless = false;
        session = std::make_unique<ms::app::Session>(opts);
        std::vector<std::string> errors;
        if (!session->start(errors)) {
            error = errors.empty() ? "the session did not start" : errors.front();
            return false;
        }
        ms::RenderSystem::of(session->engine()).setDrawn(true);  // as in the window: models are posed
        // Into the fight: enemies in view, shots and shadows on the ground.
        for (int i = 0; i < 60 * 6; ++i) session->frame(1.0 / 60);
        renderer = std::make_unique<ms::app::Renderer>();
        if (!renderer->init(error)) return false;
        textures = std::make_unique<ms::app::TextureCache>(session->assets());
        painter = std::make_unique<ms::app::UiPainter>(session->engine(), *textures);
        target = std::make_unique<ms::app::SceneTarget>();
        mapLayer = std::make_unique<ms::app::PictureLayer>();
        return true;
    }

    void frame() {
        const ms::app::WindowSize fb = window->drawable();
        window->beginUiFrame();
        ms::Engine& engine = session->engine();
        // As the game's frame: the scene leaves out what the minimap and opaque widgets cover.
        const std::vector<ms::UIDrawItem> widgets = ms::UISystem::of(engine).drawList();
        const ms::Vec2 pointer(-1, -1);
        ms::Minimap* map = ms::Minimap::main();
        std::vector<ms::app::Viewport> covered;
        for (const ms::Rect& r : painter->opaqueRects(widgets, pointer))
            covered.push_back(ms::app::pixelsInside(r, 1, 1));
        if (map) covered.push_back(ms::app::minimapViewport(map, fb.width, fb.height));
        const ms::app::Viewport at = map ? ms::app::minimapViewport(map, fb.width, fb.height) : ms::app::Viewport{};
        const bool mapDrawn = map && mapLayer->begin(at.width, at.height);
        if (mapDrawn) renderer->drawMinimap(engine, *map, {0, 0, at.width, at.height});
        ms::app::Viewport view;
        target->begin(fb, 1, view);
        renderer->drawScene(engine, view, covered);
        target->finish(fb);
        if (mapDrawn) mapLayer->put(at, target->interfaceFramebuffer());
        painter->draw(ImGui::GetBackgroundDrawList(), window->uiFont(), ms::Vec2(fb.width, fb.height), pointer,
                      widgets);
        window->drawUi();
        target->present(fb);
        window->swap();
        glFinish();
    }
};

std::unique_ptr<Desk> desk;  // opened by the first run, closed before the program ends

void BM_DesktopFrame(benchmark::State& state) {
    static bool opened = false;
    if (!desk) {
        desk = std::make_unique<Desk>();
        opened = desk->open();
    }
    if (!opened) {
        state.SkipWithError(("no offscreen OpenGL window: " + desk->error).c_str());
        return;
    }
    desk->frame();  // shaders and meshes built before the clock starts
    double wall = 0;
    for (auto _ : state) {
        const double p0 = processorSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        desk->frame();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        state.SetIterationTime(processorSeconds() - p0);
    }
    state.counters["wall_ms"] = benchmark::Counter(wall * 1000 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DesktopFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

#endif

}  // namespace

int main(int argc, char** argv) {
    const int rc = msbench::runBenchmarks(argc, argv);
#ifdef MECHSHIFT_HAVE_DESKTOP
    desk.reset();
#endif
    return rc;
}
