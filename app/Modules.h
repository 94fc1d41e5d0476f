#pragma once
#include <string>

#include "engine/core/Engine.h"

namespace ms::app {

// Registers the engine's and the game's types; every start-up calls it first.
void registerTypes();

// Adds every engine module the game runs on, in the order the frame needs them.
void installModules(Engine& engine, const std::string& dataDir, bool headless);

}  // namespace ms::app
