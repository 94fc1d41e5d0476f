/*
 * Reads an assets folder in two ways, for a report printed as text. checkAssets loads scenes, then
 * assets of the registered kinds, then decodes audio and reads navigation meshes, gathering errors
 * in one list that is printed without repeats and decides the exit code. listComponentTypes never
 * loads anything through the registry: it parses the raw JSON of scenes and templates and tallies
 * the type strings, so it also counts types that nobody has registered. For checkAssets, asset
 * kinds must be registered beforehand, or their folders are passed over.
 */
#include "engine/runtime/CheckAssets.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneFile.h"

namespace ms {

namespace {
// Counts the component types of one object and its children, by type name.
void countTypes(const nlohmann::json& object, std::map<std::string, int>& counts) {
    // Parts of an unexpected shape are skipped without an error. Nested children add to the same
    // counts, so a type on a parent and on its two children counts 3.
    if (!object.is_object()) return;
    if (auto c = object.find("components"); c != object.end() && c->is_array())
        for (auto& comp : *c)
            if (comp.is_object())
                if (auto t = comp.find("type"); t != comp.end() && t->is_string()) ++counts[t->get<std::string>()];
    if (auto k = object.find("children"); k != object.end() && k->is_array())
        for (auto& child : *k) countTypes(child, counts);
}
}  // namespace

int listComponentTypes(const std::string& assetsDir, std::ostream& out) {
    namespace fs = std::filesystem;
    // Ordered maps keep the listing sorted by type and then by file, so two runs over the same
    // folder print the same text.
    std::map<std::string, std::map<std::string, int>> uses;  // type -> file -> count
    for (const char* folder : {"scenes", "templates"}) {
        std::error_code ec;
        const fs::path dir = fs::path(assetsDir) / folder;
        if (!fs::is_directory(dir, ec)) continue;
        std::set<fs::path> files;
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".json") files.insert(it->path());
        for (auto& f : files) {
            std::ifstream in(f);
            // With exceptions turned off, a file that is unreadable or malformed gives a discarded
            // value, which the next line skips.
            nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
            if (j.is_discarded() || !j.is_object() || !j.contains("objects") || !j["objects"].is_array()) continue;
            std::map<std::string, int> counts;
            for (auto& o : j["objects"]) countTypes(o, counts);
            for (auto& [type, n] : counts) uses[type][std::string(folder) + "/" + f.filename().string()] += n;
        }
    }
    for (auto& [type, files] : uses) {
        int total = 0;
        for (auto& [file, n] : files) total += n;
        // A type used twice in scenes/A.json and once in templates/B.json prints "<type>: 3 in
        // scenes/A.json templates/B.json".
        out << type << ": " << total << " in";
        for (auto& [file, n] : files) out << " " << file;
        out << "\n";
    }
    return 0;
}

int checkAssets(const std::string& assetsDir, std::ostream& out) {
    std::error_code ec;
    if (!std::filesystem::is_directory(assetsDir, ec)) {
        out << assetsDir << ": not an assets folder (no such directory)\n";
        return 1;
    }
    Assets assets(assetsDir);
    std::vector<std::string> errors;
    size_t files = 1;  // the build list
    // The set merges the build list with the folder's files, so a scene in both is loaded and
    // counted once, while a listed scene without a file is still tried.
    std::set<std::string> scenes;
    for (auto& e : readBuildList(assets, errors)) scenes.insert(e.name);
    std::string err;
    if (auto dir = assets.resolve("scenes", err); dir && std::filesystem::is_directory(*dir, ec))
        for (auto it = std::filesystem::directory_iterator(*dir, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".json") scenes.insert(it->path().stem().string());
    for (auto& name : scenes) {
        ++files;
        loadSceneFile(assets, name, errors);
    }
    for (auto& kind : Assets::kinds())
        for (auto& name : assets.list(kind)) {
            ++files;
            assets.get(kind, name, &errors);
        }
    // The game decodes music only when it plays; here every stream is decoded whole.
    for (auto& name : assets.list(AudioClip::kKind))
        if (auto clip = assets.get<AudioClip>(name); clip && !clip->decoded()) {
            // The clip comes from the registry's cache here, and no error list is passed because
            // the loop above has already collected its loading errors.
            std::string why;
            if (!clip->decode(&why)) errors.push_back(formatError("sounds/" + name + ".json", "", why));
        }
    if (auto dir = assets.resolve("navmesh", err); dir && std::filesystem::is_directory(*dir, ec)) {
        for (auto it = std::filesystem::directory_iterator(*dir, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            files += it->path().extension() == ".navmesh";
        // The loop above just counts the mesh files; this call reads them and adds their errors.
        NavMeshBake().loadFolder(*dir, errors);
    }

    // A broken template is reported by each file that uses it; say it once.
    std::set<std::string> said;
    size_t count = 0;
    for (auto& e : errors)
        if (said.insert(e).second) {
            out << e << "\n";
            ++count;
        }
    out << "check-assets: " << files << " files, " << count << (count == 1 ? " error" : " errors") << "\n";
    return count == 0 ? 0 : 1;
}

}  // namespace ms
