#include "app/desktop/Desktop.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include "app/Overview.h"
#include "app/Session.h"
#include "app/desktop/EventRouter.h"
#include "app/desktop/FixedStep.h"
#include "app/desktop/Overlays.h"
#include "app/desktop/Renderer.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/SdlAudio.h"
#include "app/desktop/UiPainter.h"
#include "app/desktop/Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/kits/Minimap.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Ads.h"
#include "engine/ui/UISystem.h"

namespace ms::app {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Processor time of the whole process, every thread (a software rasteriser's too): on a shared
// machine a steadier measure of a frame's work than the clock on the wall.
double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int noDisplay(const std::string& why) {
    std::cerr << "mechshift: there is no display to open the game's window on (" << why << ").\n"
              << "Run the game without a window:  mechshift run --headless --level 1 --seconds 10\n"
              << "or on a virtual display:        xvfb-run -a mechshift play\n";
    return 2;
}

int noOpenGl(const std::string& why) {
    std::cerr << "mechshift: the graphics driver lacks OpenGL 3.3 core, which the game's window needs (" << why
              << ").\n"
              << "Update the graphics driver, or run the game without a window:  mechshift run --headless --level 1\n";
    return 2;
}

// The picture of a frame: the scene from the active camera (or the whole level from above), the
// minimap, the widgets, the adverts over them and the debug panel.
class Picture {
public:
    Picture(Engine& engine, Assets& assets, Window& window, DebugPanel& debug, bool overview)
        : engine_(engine),
          window_(window),
          debug_(debug),
          textures_(assets),
          painter_(engine, textures_),
          house_(assets),
          overview_(overview) {}
    bool init(std::string& error) { return renderer_.init(error); }
    UiPainter& painter() { return painter_; }

    // Drawn at most once a window frame, at the engine's drawing step of the frame's last step.
    void draw() {
        const auto start = Clock::now();
        const WindowSize win = window_.size(), fb = window_.drawable();
        const float sx = win.width > 0 ? static_cast<float>(fb.width) / win.width : 1.f;
        const float sy = win.height > 0 ? static_cast<float>(fb.height) / win.height : 1.f;
        const ImVec2 screen(static_cast<float>(win.width), static_cast<float>(win.height));
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        const ImVec2 mouse(static_cast<float>(mx), static_cast<float>(my));
        const Vec2 pointer(mouse.x, screen.y - mouse.y);
        const std::vector<UIDrawItem> widgets = UISystem::of(engine_).drawList();
        Minimap* map = Minimap::main();
        Viewport mapInWindow, mapView;  // window pixels, framebuffer pixels
        if (map) {
            mapInWindow = minimapViewport(map, win.width, win.height);
            mapView = {static_cast<int>(mapInWindow.x * sx), static_cast<int>(mapInWindow.y * sy),
                       static_cast<int>(mapInWindow.width * sx), static_cast<int>(mapInWindow.height * sy)};
        }
        // The scene leaves out what the minimap and the opaque widgets paint over.
        std::vector<Viewport> covered;
        for (const Rect& r : painter_.opaqueRects(widgets, pointer)) covered.push_back(pixelsInside(r, sx, sy));
        if (map) covered.push_back(mapView);
        drawScene(fb, covered);
        ImDrawList* bg = ImGui::GetBackgroundDrawList();
        if (map) {
            renderer_.drawMinimap(engine_, *map, mapView);
            drawMinimapMarkers(bg, *map, mapInWindow, screen.y);
        }
        painter_.draw(bg, window_.uiFont(), Vec2(screen.x, screen.y), pointer, widgets);
        if (auto* ads = engine_.module<LocalAdService>())
            drawAdOverlays(ImGui::GetForegroundDrawList(), *ads, house_, screen, window_.uiFont(), mouse);
        debug_.draw(engine_, renderer_.stats(), window_.glRenderer());
        drew = true;
        seconds = secondsSince(start);
    }

    bool drew = false;
    double seconds = 0;  // this frame's drawing, inside the engine's frame

private:
    void drawScene(WindowSize fb, const std::vector<Viewport>& covered) {
        const Viewport all{0, 0, fb.width, fb.height};
        Camera* cam = RenderSystem::of(engine_).activeCamera();
        if (!overview_ || !cam) {
            renderer_.drawScene(engine_, all, covered);
            return;
        }
        // Only the picture looks from above: the camera's own pose (which steers the robot's
        // stick) is put back at once.
        Transform* t = cam->transform();
        const Vec3 keepPos = t->position();
        const Quat keepRot = t->rotation();
        Vec3 eye, centre;
        if (overviewPose(engine_, cam->fieldOfView, fb.height > 0 ? static_cast<float>(fb.width) / fb.height : 1.f, eye,
                         centre)) {
            t->setPosition(eye);
            t->lookAt(centre, Vec3(0, 0, 1));
        }
        renderer_.drawScene(engine_, all, covered);
        t->setPositionAndRotation(keepPos, keepRot);
    }

    Engine& engine_;
    Window& window_;
    DebugPanel& debug_;
    Renderer renderer_;
    TextureCache textures_;
    UiPainter painter_;
    HouseAdverts house_;
    bool overview_;
};

// Lets the engine's frame draw at its drawing step.
class DrawHook final : public EngineModule {
public:
    Picture* picture = nullptr;
    void draw() override {
        if (picture) picture->draw();
    }
};

// The window's hold on the engine, let go before the window closes: the draw hook, the debug
// panel's event feed and the SDL sound device.
struct EngineHold {
    Engine& engine;
    DrawHook* hook;
    int listener;
    ~EngineHold() {
        hook->picture = nullptr;
        engine.events().removeListener(listener);
        AudioSystem::of(engine).setBackend(std::make_unique<SilentAudioBackend>());
    }
};

bool saveShot(const std::string& path, WindowSize fb) {
    std::string err;
    if (!path.empty() && saveFramebuffer(path, fb.width, fb.height, err)) return true;
    std::cerr << "mechshift: screenshot: " << err << '\n';
    return false;
}

}  // namespace

int runDesktop(Session& session, const DesktopOptions& opts) {
    std::string why;
    bool openGlMissing = false;
    std::unique_ptr<Window> window = Window::open({opts.width, opts.height}, opts.fullscreen, why, &openGlMissing);
    if (!window) return openGlMissing ? noOpenGl(why) : noDisplay(why);
    std::vector<std::string> errors;
    if (!session.start(errors)) {
        for (auto& e : errors) std::cerr << e << '\n';
        return 1;
    }
    if (auto icon = session.assets().readFile("icons/mechshift-128.png", why); !icon || !window->setIcon(*icon, why))
        std::cerr << "mechshift: the window has no icon: " << why << '\n';
    Engine& engine = session.engine();
    if (opts.quality) {
        RenderSystem& rs = RenderSystem::of(engine);
        if (*opts.quality < 0 || *opts.quality >= static_cast<int>(rs.qualityNames().size())) {
            std::cerr << "mechshift: --quality " << *opts.quality << " does not exist; the levels are";
            for (size_t i = 0; i < rs.qualityNames().size(); ++i)
                std::cerr << ' ' << i << " \"" << rs.qualityNames()[i] << '"';
            std::cerr << '\n';
            return 2;
        }
        rs.setQualityLevel(*opts.quality);
    }
    DebugPanel debug;
    Picture picture(engine, session.assets(), *window, debug, opts.overview);
    if (!picture.init(why)) {
        std::cerr << "mechshift: the game's picture could not start on this OpenGL driver (" << why << ")\n";
        return 2;
    }
    RenderSystem::of(engine).setDrawn(true);

    if (auto audio = SdlAudioBackend::open(why)) AudioSystem::of(engine).setBackend(std::move(audio));
    else std::cerr << "mechshift: no audio device (" << why << "); the game plays silently\n";
    DrawHook* hook = engine.addModule<DrawHook>();
    EngineHold hold{engine, hook,
                    engine.events().addListener([&debug](const nlohmann::json& line) { debug.addEvent(line.dump()); })};
    EventRouter router(session, *window, picture.painter(), debug);
    RenderSystem& screen = RenderSystem::of(engine);
    router.playback().speed = opts.speed;

    FixedStep pacing(1.0 / session.options().fps);
    int exitCode = 0;
    double gameSeconds = 0;
    auto last = Clock::now();
    double processorAtFrame1 = 0;  // the first frame builds shaders and meshes: not counted
    int frames = 0;
    for (int frame = 0;; ++frame) {
        if (frame == 1) processorAtFrame1 = processorSeconds();
        frames = frame;
        if (opts.beforeFrame) opts.beforeFrame(frame);
        router.pollAll();

        const auto now = Clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        if (frame > 0) debug.addFrameTime(real);
        const FixedStep::Plan plan = pacing.plan(real, router.playback());
        if (plan.wait > 0) {
            SDL_Delay(static_cast<Uint32>(plan.wait * 1000));
            last = Clock::now();
        }

        const WindowSize win = window->size(), fb = window->drawable();
        screen.setScreenSize(Vec2(static_cast<float>(win.width), static_cast<float>(win.height)));
        window->follow(screen);
        window->beginUiFrame();
        picture.drew = false;
        picture.seconds = 0;
        const auto frameStart = Clock::now();
        for (int i = 0; i < plan.steps && !session.finished(); ++i) {
            hook->picture = i + 1 == plan.steps ? &picture : nullptr;  // draw only the last
            session.frame(pacing.step());
            gameSeconds += pacing.step();
        }
        hook->picture = &picture;
        if (!picture.drew) picture.draw();  // a frame that stopped early still shows what there is
        const auto presentStart = Clock::now();
        window->drawUi();

        if (router.takeScreenshotRequest()) {
            const std::string path = nextScreenshotPath(session.dataDir(), why);
            if (path.empty()) std::cerr << "mechshift: screenshot: " << why << '\n';
            else if (saveShot(path, fb)) {
                // as F9's: out of the game's event log, which a replay writes again
                std::cerr << "mechshift: screenshot saved to " << path << '\n';
                debug.addEvent("screenshot " + path);
            }
        }
        const bool timeUp = opts.seconds && gameSeconds >= *opts.seconds - 1e-9;
        const bool done = router.quitRequested() || timeUp || session.finished();
        if (done && !opts.screenshotPath.empty() && !saveShot(opts.screenshotPath, fb)) exitCode = 1;
        window->swap();
        const double total = secondsSince(frameStart);
        const double game = std::chrono::duration<double>(presentStart - frameStart).count() - picture.seconds;
        if (frame > 0) debug.addBreakdown(game, picture.seconds, total - game - picture.seconds);
        if (done) break;
    }

    if (const double median = debug.medianFrameTime(); median > 0 && opts.seconds) {
        const WindowSize fb = window->drawable();
        const double processor = frames > 1 ? (processorSeconds() - processorAtFrame1) / frames : 0;
        std::fprintf(stderr,
                     "mechshift: median frame %.2f ms at %dx%d (%s): game %.2f ms, drawing %.2f ms, present %.2f ms; "
                     "processor %.2f ms a frame\n",
                     median * 1000, fb.width, fb.height, window->glRenderer().c_str(), debug.medianGame() * 1000,
                     debug.medianDraw() * 1000, debug.medianPresent() * 1000, processor * 1000);
    }
    return exitCode ? exitCode : session.exitCode();
}

}  // namespace ms::app
