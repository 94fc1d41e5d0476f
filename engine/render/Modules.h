#pragma once
// Adds the input, UI, animation, audio and render modules to an engine (those missing), in the
// order the frame needs them. Call it before the first frame; the modules' of() calls it too.
#include "engine/core/Engine.h"

namespace ms {
void addPresentationModules(Engine& e);
}  // namespace ms
