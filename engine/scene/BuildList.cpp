/*
 * Turns assets/build.json into scene registrations on the engine. readBuildList parses the list
 * and keeps the entries that pass its checks; registerBuildScenes then looks for each scene's file
 * and hands the engine a callback for it. The scene files are not read at this point: the callback
 * calls buildScene when the engine runs it.
 */
#include "engine/scene/BuildList.h"

#include <filesystem>
#include <set>

#include "engine/core/Engine.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneReader.h"

using nlohmann::json;

namespace ms {

std::vector<BuildEntry> readBuildList(Assets& assets, std::vector<std::string>& errors) {
    const std::string file = "build.json";
    std::vector<BuildEntry> out;
    std::string err;
    auto text = assets.readFile(file, err);
    if (!text) {
        errors.push_back(formatError(file, "", err));
        return out;
    }
    auto doc = parseJsonText(*text, file, errors);
    if (!doc) return out;
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        errors.push_back(formatError(file, "/scenes", "expected {\"scenes\": [\"SceneName\", ...]}"));
        return out;
    }
    // An unknown key is reported without giving up, so the scene names are still checked in the
    // same pass.
    for (auto& [k, v] : doc->items())
        if (k != "scenes") errors.push_back(formatError(file, detail::at("", k), "unknown key \"" + k + "\""));
    const json& scenes = (*doc)["scenes"];
    std::set<std::string> seen;
    for (size_t i = 0; i < scenes.size(); ++i) {
        std::string ptr = "/scenes/" + std::to_string(i);
        if (!scenes[i].is_string() || !Assets::isPlainName(scenes[i].get<std::string>())) {
            errors.push_back(formatError(file, ptr, "expected a scene name, got " + detail::shown(scenes[i])));
            continue;
        }
        std::string name = scenes[i].get<std::string>();
        if (!seen.insert(name).second) {
            errors.push_back(formatError(file, ptr, "scene \"" + name + "\" is listed twice"));
            continue;
        }
        // The index is the place in the file, refused entries counted: in ["A", 5, "B"], B keeps
        // index 2.
        out.push_back({name, static_cast<int>(i)});
    }
    return out;
}

bool registerBuildScenes(Engine& engine, Assets& assets, std::vector<std::string>& errors) {
    // `errors` may already hold messages from the caller, so success means that none were added
    // here.
    size_t before = errors.size();
    auto list = readBuildList(assets, errors);
    for (auto& e : list) {
        std::string err;
        std::string file = "scenes/" + e.name + ".json";
        auto path = assets.resolve(file, err);
        if (!path || !std::filesystem::is_regular_file(*path)) {
            errors.push_back(formatError("build.json", "", "scene \"" + e.name + "\" has no file " + file));
            continue;
        }
        std::string name = e.name;
        // `name` is captured by value because the callback may outlive `list`. `errs` can be
        // dropped because buildScene prints the errors and keeps them in assets.lastSceneErrors.
        engine.registerScene(name, e.buildIndex, [&engine, &assets, name](Scene&) {
            std::vector<std::string> errs;
            return buildScene(engine, assets, name, errs);
        });
    }
    return errors.size() == before;
}

}  // namespace ms
