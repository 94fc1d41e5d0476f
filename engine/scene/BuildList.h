#pragma once
// The build list: which scenes the game has, and in what order.
#include <string>
#include <vector>

namespace ms {

class Assets;
class Engine;

// The build list, assets/build.json: {"scenes": ["Splash", "MainMenu", ...]}; a scene's build
// index is its place in the list.
struct BuildEntry {
    std::string name;
    int buildIndex = 0;
};
std::vector<BuildEntry> readBuildList(Assets& assets, std::vector<std::string>& errors);
// Registers every scene of the build list with the engine. `assets` must outlive the engine's
// use of the scenes. False when the build list (or a scene file it names) is missing.
bool registerBuildScenes(Engine& engine, Assets& assets, std::vector<std::string>& errors);

}  // namespace ms
