#pragma once
// The composition root: the one place that builds an engine's modules. They are added in this
// order, which is the order in which they take their turn in each step of the frame (Engine.h):
//
//   InputSystem    3. samples keys, pointer and axes, handing presses to the UI
//   RenderSystem      cameras and what the front end draws
//   UISystem       3. routes the pointer events of the input it was handed to widgets
//   Animation      7. animators: transitions, timed events, root motion
//   AudioSystem    8. advances voices after late frame; hears from the main camera
//   PhysicsWorld   4. one simulation step, contacts, then its after-step subscribers
//   Navigation     7. agents move after the animators (and take the scene's mesh when it loads)
//   LocalAdService 8. closes adverts whose time has come
//   LocalAnalytics    appends progression events
//
// A module's of() finds its module and never creates one: an engine runs with what was
// installed here (tests install only the groups they need).
#include <string>

#include "engine/core/Engine.h"
#include "engine/nav/Navigation.h"
#include "engine/services/Ads.h"

namespace ms {

struct ModuleSetup {
    bool presentation = true;  // input, render, UI, animation, audio
    bool physics = true;
    bool navigation = true;
    NavBuildSettings navBuild;  // how the navigation mesh is built from each scene
    bool services = true;       // ads, analytics
    AdConfig ads;
    std::string analyticsFile;  // empty: analytics keeps its events in memory
};

// Adds the chosen modules that the engine does not have yet, in the order above.
void installModules(Engine& engine, const ModuleSetup& setup = {});

// Input, render, UI, animation and audio only.
void addPresentationModules(Engine& engine);

}  // namespace ms
