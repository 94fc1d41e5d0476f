#include "app/Modules.h"

#include "engine/runtime/EngineTypes.h"
#include "engine/runtime/Modules.h"
#include "engine/services/Analytics.h"
#include "game/GameTypes.h"

namespace ms::app {

void registerTypes() {
    registerEngineTypes();
    registerGameTypes();
}

void installModules(Engine& engine, const std::string& dataDir, bool headless) {
    ModuleSetup setup;
    // Nobody closes an advert in a headless run: it closes by itself, as watched to the end.
    if (headless) setup.ads.autoCloseSeconds = 1.0;
    // In the window an interstitial is the game's own card, which counts down a few seconds and
    // goes; its close button works from the start.
    else setup.ads.interstitialSeconds = 5.0;
    setup.analyticsFile = LocalAnalytics::fileIn(dataDir);
    ms::installModules(engine, setup);
}

}  // namespace ms::app
