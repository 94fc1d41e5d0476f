#pragma once
// What a window test's session starts from: the offscreen video and dummy audio drivers, the
// shipped assets, a data directory of the test's own, and a window rather than a headless run.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Session.h"

namespace mstest {

inline ms::app::SessionOptions offscreenWindowSession(const std::filesystem::path& dataDir) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ms::app::SessionOptions o;
    o.assetsDir = std::string(MECHSHIFT_SOURCE_DIR) + "/assets";
    o.dataDir = dataDir.string();
    o.headless = false;
    return o;
}

}  // namespace mstest
