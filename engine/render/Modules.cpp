#include "engine/render/Modules.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"

namespace ms {

void addPresentationModules(Engine& e) {
    // Input first: the UI handles pointer events while input is sampled.
    if (!e.module<InputSystem>()) e.addModule<InputSystem>();
    if (!e.module<RenderSystem>()) e.addModule<RenderSystem>();
    if (!e.module<UISystem>()) e.addModule<UISystem>();
    if (!e.module<Animation>()) e.addModule<Animation>();
    if (!e.module<AudioSystem>()) e.addModule<AudioSystem>();
}

}  // namespace ms
