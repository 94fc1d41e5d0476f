// `mechshift check-assets`: every file of the assets folder, every error, one line each.
#include <filesystem>
#include <ostream>
#include <set>

#include "engine/scene/SceneFile.h"

namespace ms {

int checkAssets(const std::string& assetsDir, std::ostream& out) {
    std::error_code ec;
    if (!std::filesystem::is_directory(assetsDir, ec)) {
        out << assetsDir << ": not an assets folder (no such directory)\n";
        return 1;
    }
    Assets assets(assetsDir);
    std::vector<std::string> errors;
    size_t files = 1;  // the build list
    std::set<std::string> scenes;
    for (auto& e : readBuildList(assets, errors)) scenes.insert(e.name);
    std::string err;
    if (auto dir = assets.resolve("scenes", err); dir && std::filesystem::is_directory(*dir, ec))
        for (auto it = std::filesystem::directory_iterator(*dir, ec); !ec && it != std::filesystem::directory_iterator();
             it.increment(ec))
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
