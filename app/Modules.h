#pragma once
#include <string>

#include "engine/core/Engine.h"

namespace ms::app {

// Adds every engine module the game runs on, in the order the frame needs them.
void installModules(Engine& engine, const std::string& dataDir, bool headless);

}  // namespace ms::app
