#include "app/desktop/Desktop.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "app/Overview.h"
#include "app/Session.h"
#include "app/desktop/InputMap.h"
#include "app/desktop/Overlays.h"
#include "app/desktop/Renderer.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/SdlAudio.h"
#include "app/desktop/UiPainter.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Ads.h"
#include "engine/kits/Minimap.h"

namespace ms::app {

namespace {

// Lets the engine's frame draw at its drawing step.
class DrawHook final : public EngineModule {
public:
    std::function<void()> fn;
    void draw() override {
        if (fn) fn();
    }
};

int noDisplay(const std::string& why) {
    std::cerr << "mechshift: there is no display to open the game's window on (" << why << ").\n"
              << "Run the game without a window:  mechshift run --headless --level 1 --seconds 10\n"
              << "or on a virtual display:        xvfb-run -a mechshift play\n";
    return 2;
}

const char* kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// Everything that lives as long as the window.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool imgui = false, imguiSdl = false, imguiGl = false;
    ~Window() {
        if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
        if (imguiSdl) ImGui_ImplSDL2_Shutdown();
        if (imgui) ImGui::DestroyContext();
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

}  // namespace

int runDesktop(Session& session, const DesktopOptions& opts) {
    // Touches are handled as touches, not as a mouse SDL pretends to see.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const char* videoDriver = std::getenv("SDL_VIDEODRIVER");
    // Without a Wayland display its probe only prints an error of its own.
    if ((!waylandDisplay || !*waylandDisplay) && (!videoDriver || !*videoDriver))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM,offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::string err = SDL_GetError();
        SDL_Quit();
        return noDisplay(err);
    }
    // SDL falls back to drawing nowhere when there is no display; a player would see nothing.
    // Only a driver asked for by name (SDL_VIDEODRIVER=offscreen, for tests) may be one of those.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((!videoDriver || !*videoDriver) && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        SDL_Quit();
        return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY names one");
    }
    Window win;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    win.window = SDL_CreateWindow("Mechshift", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(opts.width, 64),
                                  std::max(opts.height, 64), flags);
    if (!win.window) return noDisplay(SDL_GetError());
    win.gl = SDL_GL_CreateContext(win.window);
    if (!win.gl) return noDisplay(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(win.window, win.gl);
    if (epoxy_gl_version() < 33) return noDisplay("the OpenGL driver offers less than 3.3");
    // Vsync; virtual displays refuse it, which only means frames are not paced.
    SDL_GL_SetSwapInterval(1);

    const std::string glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Renderer renderer;
    std::string error;
    if (!renderer.init(error)) return noDisplay("OpenGL: " + error);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    win.imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;   // nothing written next to the binary
    io.Fonts->AddFontDefault();
    ImFont* uiFont = nullptr;
    for (const char* path : kFontPaths) {
        if (std::filesystem::exists(path) && (uiFont = io.Fonts->AddFontFromFileTTF(path, 40.f))) break;
    }
    if (!uiFont) uiFont = io.Fonts->Fonts[0];
    win.imguiSdl = ImGui_ImplSDL2_InitForOpenGL(win.window, win.gl);
    win.imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!win.imguiSdl || !win.imguiGl) return noDisplay("Dear ImGui could not start on this OpenGL driver");

    std::vector<std::string> errors;
    if (!session.start(errors)) {
        for (auto& e : errors) std::cerr << e << '\n';
        return 1;
    }
    Engine& engine = session.engine();
    RenderSystem& rs = RenderSystem::of(engine);
    InputSystem& input = InputSystem::of(engine);

    std::string audioError;
    if (auto audio = SdlAudioBackend::open(audioError)) AudioSystem::of(engine).setBackend(std::move(audio));
    else std::cerr << "mechshift: no audio device (" << audioError << "); the game plays silently\n";

    DebugPanel debug;
    const int eventListener = engine.events().addListener([&debug](const nlohmann::json& line) { debug.addEvent(line.dump()); });

    TextureCache textures(session.assets());
    UiPainter painter(engine, textures);
    FingerIds fingers;
    std::set<std::string> keysHeld;
    std::map<SDL_JoystickID, SDL_GameController*> pads;

    int winW = 0, winH = 0, fbW = 0, fbH = 0;
    auto sizes = [&] {
        SDL_GetWindowSize(win.window, &winW, &winH);
        SDL_GL_GetDrawableSize(win.window, &fbW, &fbH);
        rs.setScreenSize(Vec2(static_cast<float>(winW), static_cast<float>(winH)));
    };
    sizes();
    auto toScreen = [&](float x, float y) { return Vec2(x, static_cast<float>(winH) - y); };   // SDL's y runs down

    bool drew = false;
    double drawSeconds = 0;   // this frame's drawing, inside the engine's frame
    auto drawFrame = [&] {
        const auto drawStart = std::chrono::steady_clock::now();
        const float sx = winW > 0 ? static_cast<float>(fbW) / winW : 1.f, sy = winH > 0 ? static_cast<float>(fbH) / winH : 1.f;
        if (Camera* cam = RenderSystem::of(engine).activeCamera(); opts.overview && cam) {
            // Only the picture looks from above: the camera's own pose (which steers the robot's
            // stick) is put back at once.
            Transform* t = cam->transform();
            const Vec3 keepPos = t->position();
            const Quat keepRot = t->rotation();
            Vec3 eye, centre;
            if (overviewPose(engine, cam->fieldOfView, fbH > 0 ? static_cast<float>(fbW) / fbH : 1.f, eye, centre)) {
                t->setPosition(eye);
                t->lookAt(centre, Vec3(0, 0, 1));
            }
            renderer.drawScene(engine, Viewport{0, 0, fbW, fbH});
            t->setPositionAndRotation(keepPos, keepRot);
        } else {
            renderer.drawScene(engine, Viewport{0, 0, fbW, fbH});
        }
        ImDrawList* bg = ImGui::GetBackgroundDrawList();
        if (Minimap* map = Minimap::main()) {
            Viewport mv = minimapViewport(map, winW, winH);
            renderer.drawMinimap(engine, *map,
                                 Viewport{static_cast<int>(mv.x * sx), static_cast<int>(mv.y * sy),
                                          static_cast<int>(mv.width * sx), static_cast<int>(mv.height * sy)});
            drawMinimapMarkers(bg, *map, mv, static_cast<float>(winH));
        }
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        painter.draw(bg, uiFont, Vec2(static_cast<float>(winW), static_cast<float>(winH)),
                     toScreen(static_cast<float>(mx), static_cast<float>(my)));
        if (auto* ads = engine.module<LocalAdService>())
            drawAdOverlays(ImGui::GetForegroundDrawList(), *ads, ImVec2(static_cast<float>(winW), static_cast<float>(winH)),
                           uiFont, ImVec2(static_cast<float>(mx), static_cast<float>(my)));
        debug.draw(engine, renderer.stats(), glRenderer);
        drew = true;
        drawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStart).count();
    };
    DrawHook* hook = engine.addModule<DrawHook>();
    hook->fn = drawFrame;

    auto releaseEverything = [&] {
        session.releaseControlKeys();
        for (const std::string& k : keysHeld) input.keyUp(k);
        keysHeld.clear();
    };
    // A key or pad button: the engine's key, and the on-screen control it works. A replay takes
    // no live input.
    auto key = [&](const std::string& name, bool down) {
        if (name.empty() || session.replaying()) return;
        if (down ? !keysHeld.insert(name).second : !keysHeld.erase(name)) return;
        session.keyEvent(name, down);
    };
    // An advert on screen takes every press: its close button closes it, the game sees none.
    auto advertTakesPress = [&](float x, float y) {
        auto* ads = engine.module<LocalAdService>();
        if (!ads || !ads->overlayActive()) return false;
        if (adCloseButton(ImVec2(static_cast<float>(winW), static_cast<float>(winH))).contains(ImVec2(x, y)))
            session.closeAdvert();
        return true;
    };
    int windowedW = opts.width, windowedH = opts.height;
    auto toggleFullscreen = [&] {
        const bool full = SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (!full) SDL_GetWindowSize(win.window, &windowedW, &windowedH);
        SDL_SetWindowFullscreen(win.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        // not every driver gives the window its size back by itself
        if (full) SDL_SetWindowSize(win.window, windowedW, windowedH);
    };

    int exitCode = 0;
    bool quit = false, screenshotRequested = false, mouseDown = false;
    bool cursorShown = true, cursorLocked = false;
    int sleepTimeout = Screen::kSystemSetting;
    double gameSeconds = 0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool first = true;

    // The game advances in whole steps of the session's fixed frame time, so that what is played
    // here is what a recording of it replays. A replay can be paused, stepped and sped up.
    const double step = 1.0 / session.options().fps;
    double owed = 0, speed = 1;
    bool paused = false, stepOnce = false;
    auto replayControl = [&](const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_KEYDOWN:
                switch (ev.key.keysym.scancode) {
                    case SDL_SCANCODE_SPACE: case SDL_SCANCODE_P: paused = !paused; return true;
                    case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_PERIOD: stepOnce = true; return true;
                    case SDL_SCANCODE_1: speed = 1; return true;
                    case SDL_SCANCODE_2: speed = 2; return true;
                    case SDL_SCANCODE_4: speed = 4; return true;
                    default: return false;   // the window's own keys still work
                }
            case SDL_KEYUP: case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL: case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP:
            case SDL_CONTROLLERAXISMOTION: case SDL_CONTROLLERBUTTONDOWN: case SDL_CONTROLLERBUTTONUP:
                return true;
            default: return false;
        }
    };
    auto saveReplay = [&] {
        std::string err;
        std::string path = nextScreenshotPath(session.dataDir(), err);
        if (!path.empty()) path = path.substr(0, path.rfind('.')) + ".replay.jsonl";
        if (!path.empty() && session.saveRecording(path, err)) engine.log("replay " + path);
        else std::cerr << "mechshift: replay: " << err << '\n';
    };

    for (int frame = 0;; ++frame) {
        if (opts.beforeFrame) opts.beforeFrame(frame);
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            ImGui_ImplSDL2_ProcessEvent(&ev);
            const bool uiTakesMouse = io.WantCaptureMouse;
            if (session.replaying() && replayControl(ev)) continue;
            switch (ev.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything();   // no stuck keys
                    break;
                case SDL_KEYDOWN: {
                    if (ev.key.repeat) break;
                    const SDL_Scancode sc = ev.key.keysym.scancode;
                    if (sc == SDL_SCANCODE_F1) { debug.visible = !debug.visible; break; }
                    if (sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && (ev.key.keysym.mod & KMOD_ALT))) {
                        toggleFullscreen();
                        break;
                    }
                    if (sc == SDL_SCANCODE_F12) { screenshotRequested = true; break; }
                    if (sc == SDL_SCANCODE_F9) { saveReplay(); break; }
                    painter.setTouchInput(false);
                    key(engineKeyName(sc), true);
                    break;
                }
                case SDL_KEYUP: key(engineKeyName(ev.key.keysym.scancode), false); break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                    {
                        Vec2 p = toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                        input.pointerMove(p.x, p.y, 0);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                    const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                    if (down) painter.setTouchInput(false);
                    Vec2 p = toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                    if (down && advertTakesPress(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))) break;
                    if (ev.button.button == SDL_BUTTON_LEFT) {
                        if (down && !uiTakesMouse) {
                            input.pointerDown(p.x, p.y, 0);
                            mouseDown = true;
                        } else if (!down && mouseDown) {
                            input.pointerUp(p.x, p.y, 0);   // a press always gets its release
                            mouseDown = false;
                        }
                    } else if (!uiTakesMouse || !down) {
                        key(ev.button.button == SDL_BUTTON_RIGHT ? "Mouse1" : "Mouse2", down);
                    }
                    break;
                }
                case SDL_MOUSEWHEEL:
                    if (!uiTakesMouse) input.scroll(static_cast<float>(ev.wheel.y));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    Vec2 p = toScreen(ev.tfinger.x * winW, ev.tfinger.y * winH);
                    if (ev.type == SDL_FINGERDOWN) {
                        painter.setTouchInput(true);
                        if (advertTakesPress(ev.tfinger.x * winW, ev.tfinger.y * winH)) break;
                        if (!uiTakesMouse) input.pointerDown(p.x, p.y, fingers.down(ev.tfinger.fingerId));
                    } else if (ev.type == SDL_FINGERMOTION) {
                        if (int id = fingers.find(ev.tfinger.fingerId); id >= 0) input.pointerMove(p.x, p.y, id);
                    } else if (int id = fingers.up(ev.tfinger.fingerId); id >= 0) {
                        input.pointerUp(p.x, p.y, id);
                    }
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                    if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which))
                        pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (auto it = pads.find(ev.cdevice.which); it != pads.end()) {
                        SDL_GameControllerClose(it->second);
                        pads.erase(it);
                        input.analogAxis("Horizontal", 0);
                        input.analogAxis("Vertical", 0);
                        releaseEverything();
                    }
                    break;
                case SDL_CONTROLLERAXISMOTION:
                    if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                        input.analogAxis("Horizontal", padAxisValue(ev.caxis.value));
                    else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                        input.analogAxis("Vertical", -padAxisValue(ev.caxis.value));   // stick up is forward
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    painter.setTouchInput(false);
                    key(padButtonKey(static_cast<SDL_GameControllerButton>(ev.cbutton.button)),
                        ev.type == SDL_CONTROLLERBUTTONDOWN);
                    break;
                default: break;
            }
        }

        const auto now = Clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        if (!first) debug.addFrameTime(real);
        const double dt = first ? step : std::max(capFrameTime(real), 1e-4);
        first = false;
        // Whole steps for the time that passed (at least one a frame, at most a few to catch up).
        owed = paused ? 0 : owed + dt * speed;
        int steps = std::min(static_cast<int>(owed / step + 1e-9), 4 * static_cast<int>(speed));
        if (!paused && steps == 0) {
            // Early: wait for the step to be due rather than run ahead of the clock.
            SDL_Delay(static_cast<Uint32>(std::max(0.0, (step - owed / speed) * 1000)));
            steps = 1;
            owed = step;
            last = Clock::now();
        }
        if (paused && stepOnce) steps = 1;
        stepOnce = false;
        owed = std::max(0.0, owed - steps * step);
        if (owed > step) owed = 0;   // too far behind: let the rest go

        sizes();
        if (rs.cursorVisible() != cursorShown) SDL_ShowCursor((cursorShown = rs.cursorVisible()) ? SDL_ENABLE : SDL_DISABLE);
        if (rs.sleepTimeout() != sleepTimeout) {
            // only "never" is ours to say; anything else leaves it to the system
            if ((sleepTimeout = rs.sleepTimeout()) == Screen::kNeverSleep) SDL_DisableScreenSaver();
            else SDL_EnableScreenSaver();
        }
        if (rs.cursorLocked() != cursorLocked) SDL_SetWindowGrab(win.window, (cursorLocked = rs.cursorLocked()) ? SDL_TRUE : SDL_FALSE);

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        drew = false;
        drawSeconds = 0;
        const auto frameStart = Clock::now();
        for (int i = 0; i < steps && !session.finished(); ++i) {
            hook->fn = i + 1 == steps ? std::function<void()>(drawFrame) : nullptr;   // draw only the last
            session.frame(step);
            gameSeconds += step;
        }
        hook->fn = drawFrame;
        if (!drew) drawFrame();   // a frame that stopped early still shows what there is
        const auto presentStart = Clock::now();
        ImGui::Render();
        glViewport(0, 0, fbW, fbH);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

        if (screenshotRequested) {
            screenshotRequested = false;
            std::string err;
            std::string path = nextScreenshotPath(session.dataDir(), err);
            if (!path.empty() && saveFramebuffer(path, fbW, fbH, err)) engine.log("screenshot " + path);
            else std::cerr << "mechshift: screenshot: " << err << '\n';
        }
        const bool timeUp = opts.seconds && gameSeconds >= *opts.seconds - 1e-9;
        const bool done = quit || timeUp || session.finished();
        if (done && !opts.screenshotPath.empty()) {
            std::string err;
            if (!saveFramebuffer(opts.screenshotPath, fbW, fbH, err)) {
                std::cerr << "mechshift: screenshot: " << err << '\n';
                exitCode = 1;
            }
        }
        SDL_GL_SwapWindow(win.window);
        {
            const double total = std::chrono::duration<double>(Clock::now() - frameStart).count();
            const double game = std::chrono::duration<double>(presentStart - frameStart).count() - drawSeconds;
            if (frame > 0) debug.addBreakdown(game, drawSeconds, total - game - drawSeconds);
        }
        if (done) break;
    }

    if (const double median = debug.medianFrameTime(); median > 0 && opts.seconds)
        std::fprintf(stderr, "mechshift: median frame %.2f ms at %dx%d (%s): game %.2f ms, drawing %.2f ms, present %.2f ms\n",
                     median * 1000, fbW, fbH, reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                     debug.medianGame() * 1000, debug.medianDraw() * 1000, debug.medianPresent() * 1000);

    hook->fn = nullptr;
    engine.events().removeListener(eventListener);
    releaseEverything();
    // The SDL device goes before SDL does.
    AudioSystem::of(engine).setBackend(std::make_unique<SilentAudioBackend>());
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    return exitCode ? exitCode : session.exitCode();
}

}  // namespace ms::app
