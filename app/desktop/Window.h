#pragma once
// The game's window: SDL's video, the window with its OpenGL 3.3 core context, and Dear ImGui on
// both. It owns all of them and closes them in reverse order.
#include <memory>
#include <string>

#include <SDL.h>

struct ImFont;

namespace ms {
class RenderSystem;
}

namespace ms::app {

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

class Window {
public:
    // Null, with the reason, when there is no display to open it on or no OpenGL 3.3 core
    // context (SDL's drivers that draw nowhere count as no display unless asked for by name);
    // `openGlMissing` tells the second from the first.
    static std::unique_ptr<Window> open(WindowSize size, bool fullscreen, std::string& why,
                                        bool* openGlMissing = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    // The window in its own points (what pointer events and the UI count in) and its framebuffer
    // in pixels; they differ on high-density screens.
    WindowSize size() const;
    WindowSize drawable() const;
    const std::string& glRenderer() const { return glRenderer_; }
    ImFont* uiFont() const { return uiFont_; }

    // The window's icon from PNG bytes (what the taskbar and the window list show); false with the
    // reason when the picture cannot be read.
    bool setIcon(const std::string& png, std::string& why);

    // Full screen on the desktop's resolution, or back to the window's last own size.
    void toggleFullscreen();

    // Mirrors what the game asked of the screen: the pointer's visibility and lock, and whether
    // the screen may sleep.
    void follow(const RenderSystem& screen);

    void beginUiFrame();  // a new Dear ImGui frame
    void drawUi();        // Dear ImGui's draw lists over the picture
    void swap();

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool sdl_ = false, imgui_ = false, imguiSdl_ = false, imguiGl_ = false;
    std::string glRenderer_;
    ImFont* uiFont_ = nullptr;
    WindowSize windowed_;
    bool cursorShown_ = true, cursorLocked_ = false;
    bool offscreen_ = false;  // SDL's offscreen driver: no screen to show the frames on
    int sleepTimeout_ = 0;
};

}  // namespace ms::app
