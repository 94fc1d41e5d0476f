#include "app/Modules.h"

#include "engine/nav/Navigation.h"
#include "engine/runtime/EngineTypes.h"
#include "game/GameTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Modules.h"
#include "engine/services/Ads.h"
#include "engine/services/Analytics.h"

namespace ms::app {

void registerTypes() {
    registerEngineTypes();
    registerGameTypes();
}

void installModules(Engine& engine, const std::string& dataDir, bool headless) {
    addPresentationModules(engine);
    engine.addModule<PhysicsWorld>();
    engine.addModule<Navigation>();
    AdConfig ads;
    // Nobody closes an advert in a headless run: it closes by itself, as watched to the end.
    if (headless) ads.autoCloseSeconds = 1.0;
    engine.addModule<LocalAdService>(ads);
    engine.addModule<LocalAnalytics>(LocalAnalytics::fileIn(dataDir));
}

}  // namespace ms::app
