/*
 * Adds an engine's modules group by group, in the order they take their turn in a frame, so moving
 * a line here changes the frame. A module already present is kept and its new settings are
 * ignored, which lets calls with different groups follow one another.
 */
#include "engine/runtime/Modules.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Analytics.h"
#include "engine/ui/UISystem.h"

namespace ms {
namespace {

template <class T, class... Args> void addOnce(Engine& e, bool wanted, Args&&... args) {
    if (wanted && !e.module<T>()) e.addModule<T>(std::forward<Args>(args)...);
}

}  // namespace

void installModules(Engine& e, const ModuleSetup& s) {
    addOnce<InputSystem>(e, s.presentation);
    addOnce<RenderSystem>(e, s.presentation);
    addOnce<UISystem>(e, s.presentation);
    addOnce<Animation>(e, s.presentation);
    addOnce<AudioSystem>(e, s.presentation);
    // This also runs when the audio module was there before. The main camera is looked up at each
    // call, so the listener follows a camera change; without one it gets null.
    if (auto* audio = e.module<AudioSystem>())
        audio->setListener([] {
            Camera* cam = Camera::main();
            return cam ? static_cast<const Transform*>(cam->transform()) : nullptr;
        });
    addOnce<PhysicsWorld>(e, s.physics);
    addOnce<Navigation>(e, s.navigation, s.navBuild);
    addOnce<LocalAdService>(e, s.services, s.ads);
    addOnce<LocalAnalytics>(e, s.services, s.analyticsFile);
}

void addPresentationModules(Engine& e) {
    ModuleSetup s;
    s.physics = s.navigation = s.services = false;
    installModules(e, s);
}

}  // namespace ms
