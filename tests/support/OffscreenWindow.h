#pragma once
// A window on SDL's offscreen driver for a window scenario, or null where this machine gives none
// (the scenario then returns kNoWindow).
#include <cstdlib>
#include <memory>
#include <string>

#include "app/desktop/Window.h"

namespace mstest {

inline std::unique_ptr<ms::app::Window> openOffscreenWindow(ms::app::WindowSize size) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string why;
    return ms::app::Window::open(size, false, why);
}

}  // namespace mstest
