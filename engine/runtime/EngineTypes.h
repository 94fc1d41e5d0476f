#pragma once

namespace ms {

// Registers every engine component, record and enum type and every asset kind. Call it once at
// start-up, before any scene is loaded; calling it again changes nothing.
void registerEngineTypes();

}  // namespace ms
