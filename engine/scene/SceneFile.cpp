/*
 * Loads scenes and templates from JSON into dormant object trees and copies scenes into the
 * engine. A scene goes from buildScene to sceneData, which returns a kept one or calls
 * loadSceneFile, and then through parseScene and parseSceneJson to detail::readObjects. Templates
 * enter at parseTemplate, which can run inside itself, because reading objects asks Assets for the
 * templates they name. Parsing judges success by whether `errors` grew during the call, so the
 * list may already have entries.
 */
#include "engine/scene/SceneFile.h"

#include <iostream>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/reflect/TreeCopy.h"
#include "engine/scene/SceneReader.h"

using nlohmann::json;

namespace ms {

// SceneData befriends this struct, which lets the free functions here fill its private members
// while its public side stays read-only.
struct SceneFileAccess {
    static Template& holder(SceneData& d) { return *d.holder_; }
    static std::vector<GameObject*>& roots(SceneData& d) { return d.roots_; }
    static void setCount(SceneData& d, size_t n) { d.objectCount_ = n; }
};

namespace {

thread_local int gTemplateDepth = 0;  // templates being read inside one another

}  // namespace

// ---------------------------------------------------------------- scenes

SceneData::SceneData() : holder_(std::make_unique<Template>("")) {}
SceneData::~SceneData() = default;

// Creates the copies through the engine and leaves the dormant originals as they are, so one
// SceneData can be instantiated many times.
std::vector<GameObject*> SceneData::instantiate(Engine& engine) const {
    engine.beginBatch();
    auto out = copyTrees(
        roots_, [&engine](const std::string& name, Transform* parent) { return engine.createObject(name, parent); });
    engine.endBatch();
    return out;
}

std::unique_ptr<SceneData> parseSceneJson(const json& doc, const std::string& file, Assets& assets,
                                          std::vector<std::string>& errors) {
    size_t before = errors.size();
    auto data = std::make_unique<SceneData>();
    if (!detail::checkTopLevel(doc, file, errors)) return nullptr;
    if (!detail::withinObjectLimit(doc["objects"], file, assets, errors)) return nullptr;
    auto read = detail::readObjects(doc["objects"], file, assets, SceneFileAccess::holder(*data), errors);
    // readObjects returns whatever it managed to build; any new error discards `data` and with it
    // the half-filled holder.
    if (errors.size() != before) return nullptr;
    SceneFileAccess::roots(*data) = std::move(read.roots);
    SceneFileAccess::setCount(*data, read.count);
    return data;
}

std::unique_ptr<SceneData> parseScene(const std::string& text, const std::string& file, Assets& assets,
                                      std::vector<std::string>& errors) {
    auto doc = parseJsonText(text, file, errors);
    if (!doc) return nullptr;
    // The mark has to go first, because checkTopLevel refuses every top-level key but "objects".
    dropGeneratorMark(*doc);
    return parseSceneJson(*doc, file, assets, errors);
}

std::unique_ptr<SceneData> loadSceneFile(Assets& assets, const std::string& name, std::vector<std::string>& errors) {
    std::string file = "scenes/" + Assets::shownName(name) + ".json";
    if (!Assets::isPlainName(name)) {
        errors.push_back(formatError(file, "",
                                     "scene name \"" + Assets::shownName(name) +
                                         "\" is not a plain name (no folders, \"..\" or control characters)"));
        return nullptr;
    }
    std::string err;
    auto text = assets.readFile(file, err);
    if (!text) {
        errors.push_back(formatError(file, "", err));
        return nullptr;
    }
    return parseScene(*text, file, assets, errors);
}

std::shared_ptr<const SceneData> sceneData(Assets& assets, const std::string& name, std::vector<std::string>& errors) {
    if (auto kept = assets.keptScene(name)) return kept;
    std::shared_ptr<const SceneData> data = loadSceneFile(assets, name, errors);
    if (data) assets.keepScene(name, data);
    return data;
}

bool buildScene(Engine& engine, Assets& assets, const std::string& name, std::vector<std::string>& errors) {
    size_t before = errors.size();
    auto data = sceneData(assets, name, errors);
    if (!data) {
        // Takes this call's messages alone, leaving out entries the caller already had in
        // `errors`.
        assets.lastSceneErrors.assign(errors.begin() + static_cast<long>(before), errors.end());
        std::cerr << "Scene \"" << name << "\" has errors and does not start:\n";
        for (auto& e : assets.lastSceneErrors) std::cerr << "  " << e << "\n";
        return false;
    }
    assets.lastSceneErrors.clear();
    data->instantiate(engine);
    return true;
}

// ---------------------------------------------------------------- templates

std::shared_ptr<Asset> loadTemplateAsset(const json& doc, const std::string& name, Assets& assets,
                                         std::vector<std::string>& errors) {
    return parseTemplate(doc, name, assets, errors);
}

std::shared_ptr<Template> parseTemplate(const json& doc, const std::string& name, Assets& assets,
                                        std::vector<std::string>& errors) {
    const std::string file = "templates/" + name + ".json";
    size_t before = errors.size();
    if (!detail::checkTopLevel(doc, file, errors)) return nullptr;
    const json& objects = doc["objects"];
    if (objects.size() != 1) {
        errors.push_back(formatError(
            file, "/objects", "a template holds exactly one root object, got " + std::to_string(objects.size())));
        return nullptr;
    }
    // The depth counts the parseTemplate calls now open on this thread: with 16 of them open, a
    // 17th is refused, which also bounds the recursion.
    if (gTemplateDepth >= SceneLimits::kMaxTemplateDepth) {
        errors.push_back(formatError(
            file, "", "templates nested deeper than " + std::to_string(SceneLimits::kMaxTemplateDepth) + " levels"));
        return nullptr;
    }
    // Raised before the object count, because counting already loads nested templates and so can
    // re-enter this function. Each return from here on has to lower it again, or later templates
    // on this thread would start too deep.
    ++gTemplateDepth;
    if (!detail::withinObjectLimit(objects, file, assets, errors)) {
        --gTemplateDepth;
        return nullptr;
    }
    auto tmpl = std::make_shared<Template>(name);
    // Passing the template's own root makes the single entry fill that object instead of creating
    // a child under it.
    detail::readObjects(objects, file, assets, *tmpl, errors, &tmpl->root());
    --gTemplateDepth;
    if (errors.size() != before) return nullptr;
    tmpl->setAssetName(name);
    return tmpl;
}

}  // namespace ms
