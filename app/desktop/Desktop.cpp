#include "app/desktop/Desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <sstream>

#include <SDL.h>
#include <imgui.h>
#include "app/desktop/Gl.h"

#include "app/Overview.h"
#include "app/Session.h"
#include "app/desktop/EventRouter.h"
#include "app/desktop/FixedStep.h"
#include "app/desktop/Overlays.h"
#include "app/desktop/RenderScale.h"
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
#include "engine/store/SettingsStore.h"
#include "engine/ui/UISystem.h"

namespace ms::app {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Processor time of the whole process, every thread (a software rasteriser's too): on a shared
// machine a steadier measure of a frame's work than the clock on the wall.
double processorSeconds() {
    timespec t{};
    // This clock adds up all threads, so it can run faster than the wall: two threads busy for 10
    // ms count as 20 ms.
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
    // The 3D view's share of the window's pixels in each direction (0.5 to 1).
    void setRenderScale(float scale) { scale_ = scale; }
    float renderScale() const { return scale_; }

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
        // The minimap's layer first: the scene's rasterising, which putting the scene into the
        // window waits for, is then not held up behind it when the map is put in after.
        const bool mapDrawn = map && mapLayer_.begin(mapView.width, mapView.height);
        if (mapDrawn) renderer_.drawMinimap(engine_, *map, {0, 0, mapLayer_.width(), mapLayer_.height()});
        // The scene, at the render scale, leaves out what the minimap and the opaque widgets paint
        // over. Scaled up, a pixel takes in its neighbours: a scaled scene leaves one pixel more
        // round each such rect drawn.
        Viewport view;
        if (!target_.begin(fb, scale_, view)) scale_ = 1;
        const float rx = static_cast<float>(view.width) / static_cast<float>(std::max(fb.width, 1));
        const float ry = static_cast<float>(view.height) / static_cast<float>(std::max(fb.height, 1));
        const int inset = view.width < fb.width ? 1 : 0;
        std::vector<Viewport> covered;
        auto cover = [&](const Rect& r) {
            Viewport v = pixelsInside(r, rx, ry);
            v = {v.x + inset, v.y + inset, std::max(0, v.width - 2 * inset), std::max(0, v.height - 2 * inset)};
            covered.push_back(v);
        };
        for (const Rect& r : painter_.opaqueRects(widgets, pointer))
            cover({r.x * sx, r.y * sy, r.width * sx, r.height * sy});
        if (map)
            cover({static_cast<float>(mapView.x), static_cast<float>(mapView.y), static_cast<float>(mapView.width),
                   static_cast<float>(mapView.height)});
        drawScene(view, covered);
        // The widgets' lists are made while the driver's threads draw the scene; it goes into the
        // window only then, as putting a picture in waits for it to be drawn.
        ImDrawList* bg = ImGui::GetBackgroundDrawList();
        if (map) drawMinimapMarkers(bg, *map, mapInWindow, screen.y);
        painter_.draw(bg, window_.uiFont(), Vec2(screen.x, screen.y), pointer, widgets);
        drawSaveNotice(ImGui::GetForegroundDrawList(), SettingsStore::current().notSavingBecause(), screen,
                       window_.uiFont());
        if (auto* ads = engine_.module<LocalAdService>())
            drawAdOverlays(ImGui::GetForegroundDrawList(), *ads, house_, screen, window_.uiFont(), mouse);
        debug_.draw(engine_, renderer_.stats(), window_.glRenderer());
        target_.finish(fb);
        if (mapDrawn) mapLayer_.put(mapView, target_.interfaceFramebuffer());
        drew = true;
        seconds = secondsSince(start);
    }

    // Into the window, once the interface is drawn (see SceneTarget::present).
    void present() { target_.present(window_.drawable()); }

    bool drew = false;
    double seconds = 0;  // this frame's drawing, inside the engine's frame

private:
    void drawScene(Viewport all, const std::vector<Viewport>& covered) {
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
        if (overviewPose(engine_, cam->fieldOfView, all.height > 0 ? static_cast<float>(all.width) / all.height : 1.f,
                         eye, centre)) {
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
    SceneTarget target_;
    PictureLayer mapLayer_;  // the minimap's picture, drawn with a depth buffer of its own
    float scale_ = 1;
    // Has to stay above the painter: members are built in the order they are declared, and the
    // painter is given a reference to this cache.
    TextureCache textures_;
    UiPainter painter_;
    HouseAdverts house_;
    bool overview_;
};

// Lets the engine's frame draw at its drawing step.
class DrawHook final : public EngineModule {
public:
    // Null means that the current step is not drawn. The loop sets this before each step.
    Picture* picture = nullptr;
    void draw() override {
        if (picture) picture->draw();
    }
};

// The window's hold on the engine, let go before the window closes: the draw hook, the debug
// panel's event feed and the SDL sound device.
struct EngineHold {
    // The hook and the listener point at locals of runDesktop, while the engine belongs to the
    // session and lives on. The destructor cuts both ties, and it replaces the sound device with a
    // silent one so that the engine still has a backend.
    Engine& engine;
    DrawHook* hook;
    int listener;
    ~EngineHold() {
        hook->picture = nullptr;
        engine.events().removeListener(listener);
        AudioSystem::of(engine).setBackend(std::make_unique<SilentAudioBackend>());
    }
};

// Reads the framebuffer as it stands, so it must be called after the UI is painted and before the
// swap, after which the back buffer's contents are undefined.
bool saveShot(const std::string& path, WindowSize fb) {
    std::string err;
    if (!path.empty() && saveFramebuffer(path, fb.width, fb.height, err)) return true;
    std::cerr << "mechshift: screenshot: " << err << '\n';
    return false;
}

}  // namespace

// Everything a run of the window holds, in the order it is made; let go in reverse.
struct DesktopRun::State {
    Session& session;
    const DesktopOptions opts;
    std::unique_ptr<Window> window;
    DebugPanel debug;
    std::unique_ptr<Picture> picture;
    DrawHook* hook = nullptr;
    std::unique_ptr<EngineHold> hold;
    std::unique_ptr<EventRouter> router;
    FixedStep pacing;
    int exitCode = 0;
    double gameSeconds = 0;
    Clock::time_point last = Clock::now();
    double processorAtFrame1 = 0;  // the first frame builds shaders and meshes: not counted
    int frame = 0;
    bool over = false;
    std::optional<RenderScaler> scaler;  // the automatic render scale
    std::vector<float> scales;           // of the frames counted in the figures

    State(Session& s, const DesktopOptions& o) : session(s), opts(o), pacing(1.0 / s.options().fps, !o.browserPaced) {
        if (o.frameBudget) scaler.emplace(*o.frameBudget, o.renderScale);
    }
};

std::unique_ptr<DesktopRun> DesktopRun::start(Session& session, const DesktopOptions& opts, int& exitCode,
                                              std::string& why) {
    auto state = std::make_unique<State>(session, opts);
    bool openGlMissing = false;
    state->window = Window::open({opts.width, opts.height}, opts.fullscreen, why, &openGlMissing);
    if (!state->window) {
        exitCode = openGlMissing ? noOpenGl(why) : noDisplay(why);
        return nullptr;
    }
    std::vector<std::string> errors;
    if (!session.start(errors)) {
        why.clear();
        for (auto& e : errors) {
            std::cerr << e << '\n';
            why += (why.empty() ? "" : "; ") + e;
        }
        exitCode = 1;
        return nullptr;
    }
    if (auto icon = session.assets().readFile("icons/mechshift-128.png", why);
        !icon || !state->window->setIcon(*icon, why))
        std::cerr << "mechshift: the window has no icon: " << why << '\n';
    Engine& engine = session.engine();
    if (opts.quality) {
        RenderSystem& rs = RenderSystem::of(engine);
        if (*opts.quality < 0 || *opts.quality >= static_cast<int>(rs.qualityNames().size())) {
            std::ostringstream levels;
            for (size_t i = 0; i < rs.qualityNames().size(); ++i)
                levels << ' ' << i << " \"" << rs.qualityNames()[i] << '"';
            why = "--quality " + std::to_string(*opts.quality) + " does not exist; the levels are" + levels.str();
            std::cerr << "mechshift: " << why << '\n';
            exitCode = 2;
            return nullptr;
        }
        rs.setQualityLevel(*opts.quality);
    }
    state->picture = std::make_unique<Picture>(engine, session.assets(), *state->window, state->debug, opts.overview);
    if (!state->picture->init(why)) {
        why = "the game's picture could not start on this OpenGL driver (" + why + ")";
        std::cerr << "mechshift: " << why << '\n';
        exitCode = 2;
        return nullptr;
    }
    RenderSystem::of(engine).setDrawn(true);
    if (opts.touchFirst) state->picture->painter().setTouchInput(true);

    if (auto audio = SdlAudioBackend::open(why)) AudioSystem::of(engine).setBackend(std::move(audio));
    else std::cerr << "mechshift: no audio device (" << why << "); the game plays silently\n";
    why.clear();
    state->hook = engine.addModule<DrawHook>();
    DebugPanel& debug = state->debug;
    state->hold.reset(new EngineHold{
        engine, state->hook,
        engine.events().addListener([&debug](const nlohmann::json& line) { debug.addEvent(line.dump()); })});
    state->router = std::make_unique<EventRouter>(session, *state->window, state->picture->painter(), debug);
    state->router->playback().speed = opts.speed;
    state->picture->setRenderScale(state->scaler ? state->scaler->scale() : opts.renderScale);
    std::unique_ptr<DesktopRun> run(new DesktopRun);
    run->s_ = std::move(state);
    return run;
}

DesktopRun::~DesktopRun() = default;

bool DesktopRun::frame() {
    State& s = *s_;
    if (s.over) return false;
    Session& session = s.session;
    Window& window = *s.window;
    Picture& picture = *s.picture;
    EventRouter& router = *s.router;
    DebugPanel& debug = s.debug;
    const int frame = s.frame++;
    if (frame == 1) s.processorAtFrame1 = processorSeconds();
    if (s.opts.beforeFrame) s.opts.beforeFrame(frame);
    router.pollAll();

    const auto now = Clock::now();
    const double real = std::chrono::duration<double>(now - s.last).count();
    s.last = now;
    if (frame > 0) {
        debug.addFrameTime(real);
        s.scales.push_back(picture.renderScale());
        if (s.scaler) {
            s.scaler->addFrame(real);
            picture.setRenderScale(s.scaler->scale());
        }
    }
    const FixedStep::Plan plan = s.pacing.plan(real, router.playback());
    if (plan.wait > 0) {
        SDL_Delay(static_cast<Uint32>(plan.wait * 1000));
        s.last = Clock::now();
    }

    RenderSystem& screen = RenderSystem::of(session.engine());
    const WindowSize win = window.size(), fb = window.drawable();
    screen.setScreenSize(Vec2(static_cast<float>(win.width), static_cast<float>(win.height)));
    window.follow(screen);
    window.beginUiFrame();
    picture.drew = false;
    picture.seconds = 0;
    const auto frameStart = Clock::now();
    for (int i = 0; i < plan.steps && !session.finished(); ++i) {
        s.hook->picture = i + 1 == plan.steps ? &picture : nullptr;  // draw only the last
        session.frame(s.pacing.step());
        s.gameSeconds += s.pacing.step();
    }
    s.hook->picture = &picture;
    if (!picture.drew) picture.draw();  // a frame that stopped early still shows what there is
    const auto presentStart = Clock::now();
    window.drawUi();
    picture.present();

    if (router.takeScreenshotRequest()) {
        std::string why;
        const std::string path = nextScreenshotPath(session.dataDir(), why);
        if (path.empty()) std::cerr << "mechshift: screenshot: " << why << '\n';
        else if (saveShot(path, fb)) {
            // as F9's: out of the game's event log, which a replay writes again
            std::cerr << "mechshift: screenshot saved to " << path << '\n';
            debug.addEvent("screenshot " + path);
        }
    }
    const bool timeUp = s.opts.seconds && s.gameSeconds >= *s.opts.seconds - 1e-9;
    const bool done = router.quitRequested() || timeUp || session.finished();
    if (done && !s.opts.screenshotPath.empty() && !saveShot(s.opts.screenshotPath, fb)) s.exitCode = 1;
    window.swap();
    const double total = secondsSince(frameStart);
    const double game = std::chrono::duration<double>(presentStart - frameStart).count() - picture.seconds;
    if (frame > 0) debug.addBreakdown(game, picture.seconds, total - game - picture.seconds);
    s.over = done;
    return !done;
}

int DesktopRun::finish() {
    State& s = *s_;
    const DebugPanel& debug = s.debug;
    if (const double median = debug.medianFrameTime(); median > 0 && s.opts.seconds) {
        const WindowSize fb = s.window->drawable();
        const int frames = s.frame - 1;
        const double processor = frames > 1 ? (processorSeconds() - s.processorAtFrame1) / frames : 0;
        std::vector<float> scales = s.scales;
        std::sort(scales.begin(), scales.end());
        const float scale = scales.empty() ? s.picture->renderScale() : scales[scales.size() / 2];
        char how[96] = "";
        if (s.scaler && !scales.empty())
            std::snprintf(how, sizeof how, " (automatic for %.1f ms: %.2f to %.2f)", s.scaler->budget() * 1000,
                          scales.front(), scales.back());
        std::fprintf(stderr,
                     "mechshift: median frame %.2f ms at %dx%d (%s): game %.2f ms, drawing %.2f ms, present %.2f ms; "
                     "processor %.2f ms a frame; render scale %.2f%s\n",
                     median * 1000, fb.width, fb.height, s.window->glRenderer().c_str(), debug.medianGame() * 1000,
                     debug.medianDraw() * 1000, debug.medianPresent() * 1000, processor * 1000, scale, how);
    }
    return s.exitCode ? s.exitCode : s.session.exitCode();
}

int runDesktop(Session& session, const DesktopOptions& opts) {
    int exitCode = 0;
    std::string why;
    std::unique_ptr<DesktopRun> run = DesktopRun::start(session, opts, exitCode, why);
    if (!run) return exitCode;
    while (run->frame()) {}
    return run->finish();
}

}  // namespace ms::app
