// Any bytes as a scene file, loaded against a scratch assets folder that holds templates (nested,
// broken, self-including), a paint asset and, outside the folder, canary files reached through
// a symlink. The load must never crash, hang or read outside the folder, and a file that loads
// must save and load again.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/scene/SceneFile.h"
#include "tests/scene/SceneTestTypes.h"

namespace fs = std::filesystem;

namespace {

const char* kCanary = "CANARY_outside_9f3";

fs::path gRoot;
fs::path gOuter;

void removeAssets() {
    std::error_code ec;
    fs::remove_all(gOuter, ec);
}

void put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

void makeAssets() {
    std::string pattern = (fs::temp_directory_path() / "mechshift-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    fs::path outer = pattern;
    gOuter = outer;
    std::atexit(removeAssets);
    gRoot = outer / "assets";
    std::string canary = std::string(R"({"objects": [{"name": ")") + kCanary + R"("}]})";
    put(outer / "Outside.json", canary);
    put(outer / "templates" / "Outside.json", canary);
    put(gRoot / "templates/Turret.json", R"({"objects": [{"name": "Turret", "components": [
        {"type": "Gadget", "fields": {"target": {"ref": "Turret/Barrel"}, "peer": {"ref": "#aim"}, "count": 4}}],
        "children": [{"name": "Barrel", "children": [{"name": "Tip", "components": [{"type": "Gadget", "id": "aim"}]}]}]}]})");
    put(gRoot / "templates/Fort.json",
        R"({"objects": [{"name": "Fort", "children": [{"template": "Turret"}, {"template": "Turret"}]}]})");
    put(gRoot / "templates/Loop.json", R"({"objects": [{"name": "Loop", "children": [{"template": "Loop"}]}]})");
    put(gRoot / "templates/Broken.json", R"({"objects": [{"name": "Broken", "components": [{"type": "Nope"}]}]})");
    put(gRoot / "testpaints/Red.json", R"({"color": [1, 0, 0, 1]})");
    fs::create_symlink(outer / "Outside.json", gRoot / "templates/Escape.json");
    fs::create_symlink(outer / "templates", gRoot / "linked");
}

bool mentionsCanary(const std::vector<ms::GameObject*>& roots) {
    std::function<bool(const ms::GameObject&)> walk = [&](const ms::GameObject& g) {
        if (g.name() == kCanary) return true;
        for (int i = 0; i < g.transform()->childCount(); ++i)
            if (walk(*g.transform()->child(i)->gameObject())) return true;
        return false;
    };
    for (auto* r : roots)
        if (walk(*r)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ms::registerEngineTypes();
    mstest::registerSceneTestTypes();
    makeAssets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ms::Assets assets(gRoot.string());
    std::vector<std::string> errors;
    auto scene = ms::parseScene(text, "scenes/Fuzz.json", assets, errors);
    if (!scene) {
        if (errors.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    // The canary's name can only come from a file outside the assets folder.
    if (text.find(kCanary) == std::string::npos && mentionsCanary(scene->roots())) std::abort();

    nlohmann::json saved = ms::saveObjects(scene->roots());
    auto again = ms::parseSceneJson(saved, "scenes/Saved.json", assets, errors);
    if (!again || again->objectCount() != scene->objectCount()) std::abort();
    return 0;
}
