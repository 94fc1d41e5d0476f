#pragma once
// Scene and template files (docs/scene-format.md). A file is checked completely and built into
// dormant objects first; only a file without errors is copied into the running scene, so a scene
// with errors never starts, and every error of it is reported, not only the first.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Assets.h"

namespace ms {

class Engine;
class GameObject;
class Scene;
class Template;

// Limits that keep a hostile file from taking the machine: nesting of objects (and of template
// instances inside templates) and the number of objects one file may expand to.
struct SceneLimits {
    static constexpr int kMaxObjectDepth = 40;
    static constexpr int kMaxTemplateDepth = 16;
    static constexpr size_t kMaxObjects = 500000;
};

// A checked scene, held as dormant objects until it is copied into an engine.
class SceneData {
public:
    SceneData();
    ~SceneData();
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objectCount_; }
    // Copies every object into the engine's scene being built (or the active one), references
    // between them pointing at the copies. Returns the new roots.
    std::vector<GameObject*> instantiate(Engine& engine) const;

private:
    friend struct SceneFileAccess;
    std::unique_ptr<Template> holder_;  // owns the dormant roots as its children
    std::vector<GameObject*> roots_;
    size_t objectCount_ = 0;
};

// Parses and checks scene text. `file` names it in messages ("scenes/GamePlay.json"). Returns
// null when there is any error; `errors` then lists them all.
std::unique_ptr<SceneData> parseScene(const std::string& text, const std::string& file, Assets& assets,
                                      std::vector<std::string>& errors);
std::unique_ptr<SceneData> parseSceneJson(const nlohmann::json& doc, const std::string& file, Assets& assets,
                                          std::vector<std::string>& errors);
// Reads assets/scenes/<name>.json.
std::unique_ptr<SceneData> loadSceneFile(Assets& assets, const std::string& name, std::vector<std::string>& errors);
// The scene as loadSceneFile reads it, read once: a scene without errors is kept in `assets` (as
// templates are) and every later load of it copies the same dormant objects. A scene with errors
// is read again at each try, so that each failure reports its errors.
std::shared_ptr<const SceneData> sceneData(Assets& assets, const std::string& name, std::vector<std::string>& errors);

// Parses a template file (one root object). Templates are also reached through
// assets.templ(name), which caches them.
std::shared_ptr<Template> parseTemplate(const nlohmann::json& doc, const std::string& name, Assets& assets,
                                        std::vector<std::string>& errors);

// Builds scene `name` (see sceneData) into the engine's scene being built: the body of a scene
// builder.
// On errors nothing is created, the errors are printed on stderr and kept in
// assets.lastSceneErrors, and the result is false.
bool buildScene(Engine& engine, Assets& assets, const std::string& name, std::vector<std::string>& errors);

// Writes objects back out in the same format; loading the result gives the same objects and
// field values. Template instances come out expanded.
nlohmann::json saveScene(const Scene& scene);
nlohmann::json saveObjects(const std::vector<GameObject*>& roots);
nlohmann::json saveTemplate(const Template& tmpl);

}  // namespace ms
