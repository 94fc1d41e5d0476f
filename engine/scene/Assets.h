#pragma once
// The asset registry: assets by kind and name, read lazily from assets/<kind folder>/<name>.json
// and cached. The set of kinds is open: a module describes its kind with a loader in its own
// source file, and a registration list adds it with MS_REGISTER(<Type>Kind), e.g.
//
//   MS_ASSET_KIND(Material) {
//       ms::Assets::registerKind("material", "materials",
//           [](const nlohmann::json& doc, std::vector<std::string>& errors) -> std::shared_ptr<ms::Asset> {
//               ...;  // on bad input: errors.push_back("/color: expected [r, g, b]"); return nullptr;
//           });
//   }
//
// A loader reports each problem as "<JSON pointer>: <what was expected>"; the registry puts the
// file in front. Asset names are plain names (no folders); anything that would leave the assets
// folder (.., absolute paths, symlinks pointing out) is refused.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"

// Defines msRegister_<Type>Kind(), which MS_REGISTER(<Type>Kind) calls.
#define MS_ASSET_KIND(Type) void msRegister_##Type##Kind()

namespace ms {

class Assets;
class SceneData;
class Template;

using AssetLoader = std::function<std::shared_ptr<Asset>(const nlohmann::json& doc, std::vector<std::string>& errors)>;
// For kinds whose files refer to other assets (templates do).
using AssetLoaderWithContext = std::function<std::shared_ptr<Asset>(const nlohmann::json& doc, const std::string& name,
                                                                    Assets& assets, std::vector<std::string>& errors)>;

class Assets {
public:
    // Largest asset file read, in bytes; bigger ones are an error rather than an allocation.
    static constexpr size_t kMaxFileBytes = 64u << 20;

    // `root` is the assets folder; it need not exist (every load then fails with a message).
    explicit Assets(std::string root);
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    const std::string& root() const { return root_; }

    // Registers (or replaces) a kind. Safe to call from static initialisers.
    static bool registerKind(const std::string& kind, const std::string& folder, AssetLoader loader);
    static bool registerKind(const std::string& kind, const std::string& folder, AssetLoaderWithContext loader);
    static bool hasKind(const std::string& kind);
    static std::vector<std::string> kinds();
    // The folder of a kind under the assets root, or nothing for an unknown kind.
    static std::optional<std::string> folderOf(const std::string& kind);

    // The asset, loaded on first use and cached (failures are cached too, with their errors).
    // Returns null when it is missing or broken; `errors` (if given) then gets the reasons, each
    // "<file>: <pointer>: <message>". An unknown kind is the error "unknown asset kind".
    std::shared_ptr<Asset> get(const std::string& kind, const std::string& name,
                               std::vector<std::string>* errors = nullptr);
    template <class T> std::shared_ptr<T> get(const std::string& name, std::vector<std::string>* errors = nullptr) {
        return std::dynamic_pointer_cast<T>(get(T::kKind, name, errors));
    }
    std::shared_ptr<Template> templ(const std::string& name, std::vector<std::string>* errors = nullptr);
    // True when the file of the asset exists (without loading it).
    bool exists(const std::string& kind, const std::string& name) const;
    // Names of every file of a kind, sorted.
    std::vector<std::string> list(const std::string& kind) const;
    // Forgets every cached asset and scene (handles already given out stay valid).
    void clear();

    // ---- safe paths, for loaders that read further files (sound data, textures)

    // A name is plain when it is non-empty, at most 128 bytes, and holds no '/', '\\', NUL or
    // control character, and is not "." or "..".
    static bool isPlainName(const std::string& name);
    // `name` escaped as in a JSON string, without the quotes, so that a name holding a newline or
    // other control character stays on one line of a message ("bad\nname").
    static std::string shownName(const std::string& name);
    // The absolute path of `relative` (a path under the assets folder, e.g. "sounds/hit.wav")
    // after following symlinks; nothing when it would leave the assets folder. The file need not
    // exist. `error` says why.
    std::optional<std::string> resolve(const std::string& relative, std::string& error) const;
    // Reads a file under the assets folder (capped at kMaxFileBytes).
    std::optional<std::string> readFile(const std::string& relative, std::string& error) const;

    // ---- the scene of the last failed scene build (see SceneFile.h), for the runner's message
    std::vector<std::string> lastSceneErrors;

    // ---- scenes read so far, kept for their next load (SceneFile.h reads them: sceneData)
    std::shared_ptr<const SceneData> keptScene(const std::string& name) const;
    void keepScene(const std::string& name, std::shared_ptr<const SceneData> data);

private:
    struct Entry {
        std::shared_ptr<Asset> asset;
        std::vector<std::string> errors;
        bool loading = false;
    };
    std::string root_;
    mutable std::filesystem::path canonicalRoot_;  // the root with its symlinks followed, once known
    std::map<std::pair<std::string, std::string>, Entry> cache_;
    std::map<std::string, std::shared_ptr<const SceneData>> scenes_;
};

// Errors of one file: each is "<file>: <pointer>: <message>".
std::string formatError(const std::string& file, const std::string& pointer, const std::string& message);
// Parses JSON text, refusing nesting deeper than `maxDepth`; on failure returns nothing and adds
// an error with the line and column.
// A generated file names the generator that owns it ("generator": "tools/gen_levels.py"), for the
// people who would edit it; the mark is taken out before the file is read.
void dropGeneratorMark(nlohmann::json& doc);
std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& file,
                                            std::vector<std::string>& errors, int maxDepth = 96);

}  // namespace ms
