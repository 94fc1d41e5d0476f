#include "app/desktop/Window.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include "app/desktop/Gl.h"

#include "app/desktop/LeakCheck.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace ms::app {

namespace {

const char* kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

bool named(const char* v) { return v && *v; }

// SDL's video with the drivers a player can see; false with the reason when there is none.
bool startVideo(std::string& why) {
    // Touches are handled as touches, not as a mouse SDL pretends to see.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const char* videoDriver = std::getenv("SDL_VIDEODRIVER");
#ifndef __EMSCRIPTEN__  // the browser has one driver, the page's canvas
    // Without a Wayland display its probe only prints an error of its own.
    if (!named(std::getenv("WAYLAND_DISPLAY")) && !named(videoDriver))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM,offscreen");
#endif
    keepWindowLibrariesLoaded();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        why = SDL_GetError();
        return false;
    }
    // SDL falls back to drawing nowhere when there is no display; a player would see nothing.
    // Only a driver asked for by name (SDL_VIDEODRIVER=offscreen, for tests) may be one of those.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!named(videoDriver) && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY names one";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::open(WindowSize size, bool fullscreen, std::string& why, bool* openGlMissing) {
#ifdef __GLIBC__
    // A software rasteriser allocates and frees megabytes of work lists every frame; by default
    // the allocator hands freed memory back to the system each time and takes the page faults
    // again next frame, milliseconds of a 720p frame on two cores. Kept, it is reused.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    if (openGlMissing) *openGlMissing = false;
    std::unique_ptr<Window> w(new Window);
    w->sdl_ = true;  // SDL_Quit is right even after a failed SDL_Init
    if (!startVideo(why)) return nullptr;
#ifdef __EMSCRIPTEN__
    // WebGL 2, on a canvas that follows the page (and, on high-density screens, its pixels).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    const char* const kGlName = "WebGL 2";
    const Uint32 highDensity = SDL_WINDOW_ALLOW_HIGHDPI;
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    const char* const kGlName = "OpenGL 3.3 core";
    const Uint32 highDensity = 0;
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth or stencil: the 3D view and the minimap are drawn into framebuffers of their own
    // (PictureLayer), and a window without them lets a software rasteriser put those pictures and
    // the interface's rectangles in on its fast path.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | highDensity;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->windowed_ = {std::max(size.width, 64), std::max(size.height, 64)};
    w->window_ = SDL_CreateWindow("Mechshift", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w->windowed_.width,
                                  w->windowed_.height, flags);
    if (!w->window_) {
        why = SDL_GetError();
        return nullptr;
    }
    w->gl_ = SDL_GL_CreateContext(w->window_);
    if (!w->gl_) {
        why = std::string("no ") + kGlName + " context: " + SDL_GetError();
        if (openGlMissing) *openGlMissing = true;
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->gl_);
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33) {
        why = "the OpenGL driver offers less than 3.3";
        if (openGlMissing) *openGlMissing = true;
        return nullptr;
    }
#endif
    // Vsync; virtual displays refuse it, which only means frames are not paced.
    SDL_GL_SetSwapInterval(1);
    w->glRenderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->offscreen_ = SDL_GetCurrentVideoDriver() && std::string(SDL_GetCurrentVideoDriver()) == "offscreen";

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    w->imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the binary
    io.Fonts->AddFontDefault();
    for (const char* path : kFontPaths)
        if (std::filesystem::exists(path) && (w->uiFont_ = io.Fonts->AddFontFromFileTTF(path, 40.f))) break;
    if (!w->uiFont_) w->uiFont_ = io.Fonts->Fonts[0];
    w->imguiSdl_ = ImGui_ImplSDL2_InitForOpenGL(w->window_, w->gl_);
#ifdef __EMSCRIPTEN__
    w->imguiGl_ = ImGui_ImplOpenGL3_Init("#version 300 es");
#else
    w->imguiGl_ = ImGui_ImplOpenGL3_Init("#version 330 core");
#endif
    if (!w->imguiSdl_ || !w->imguiGl_) {
        why = "Dear ImGui could not start on this OpenGL driver";
        return nullptr;
    }
    w->sleepTimeout_ = Screen::kSystemSetting;
    return w;
}

Window::~Window() {
    if (imguiGl_) ImGui_ImplOpenGL3_Shutdown();
    if (imguiSdl_) ImGui_ImplSDL2_Shutdown();
    if (imgui_) ImGui::DestroyContext();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_) SDL_Quit();
}

WindowSize Window::size() const {
    WindowSize s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

WindowSize Window::drawable() const {
    WindowSize s;
    SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
    return s;
}

bool Window::setIcon(const std::string& png, std::string& why) {
    std::vector<std::string> errors;
    auto picture = Texture::fromImage(png, errors);
    if (!picture) {
        why = errors.empty() ? "not a readable picture" : errors.front();
        return false;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(picture->rgba.data(), picture->width, picture->height, 32,
                                                           picture->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        why = SDL_GetError();
        return false;
    }
    SDL_SetWindowIcon(window_, icon);  // SDL keeps its own copy
    SDL_FreeSurface(icon);
    return true;
}

void Window::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) windowed_ = size();
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // not every driver gives the window its size back by itself
    if (full) SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
}

void Window::follow(const RenderSystem& screen) {
    if (screen.cursorVisible() != cursorShown_)
        SDL_ShowCursor((cursorShown_ = screen.cursorVisible()) ? SDL_ENABLE : SDL_DISABLE);
    if (screen.sleepTimeout() != sleepTimeout_) {
        // only "never" is ours to say; anything else leaves it to the system
        if ((sleepTimeout_ = screen.sleepTimeout()) == Screen::kNeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
    if (screen.cursorLocked() != cursorLocked_)
        SDL_SetWindowGrab(window_, (cursorLocked_ = screen.cursorLocked()) ? SDL_TRUE : SDL_FALSE);
}

void Window::beginUiFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void Window::drawUi() {
    ImGui::Render();
    const WindowSize fb = drawable();
    glViewport(0, 0, fb.width, fb.height);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
    // An offscreen surface's swap hands nothing to the driver: without this the frames' work
    // piles up unrasterised (memory grows, and the frame time says nothing).
    if (offscreen_) glFinish();
}

}  // namespace ms::app
