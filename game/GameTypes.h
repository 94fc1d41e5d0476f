#pragma once
// The game's registration lists. Each folder lists its own types in its Register<Folder>.cpp:
// a new behaviour is added there, beside the others of its folder.

// Registers every game type (the engine's must be registered first). Calling it again changes
// nothing.
void registerGameTypes();

void registerProgressTypes();
void registerLevelTypes();
void registerPlayerTypes();
void registerEnemiesTypes();
void registerFrontendTypes();
void registerCutscenesTypes();
void registerWorldTypes();
