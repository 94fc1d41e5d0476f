#pragma once
// Reading the objects of a scene or template file into dormant objects: the part of the format
// scenes and templates share (docs/scene-format.md), for SceneFile.cpp and the build list.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ms {

class Assets;
class GameObject;
class Template;

namespace detail {

// `ptr` with `key` appended, as a JSON pointer writes it.
std::string at(const std::string& ptr, const std::string& key);
std::string at(const std::string& ptr, size_t index);
// A value as a message shows it (cut short when long).
std::string shown(const nlohmann::json& j);

// False, with the errors, unless `doc` is {"objects": [...]}.
bool checkTopLevel(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors);
// False, with the error, when the entries of `objects` expand to more objects than one file may
// make (template instances included); counted before anything is made.
bool withinObjectLimit(const nlohmann::json& objects, const std::string& file, Assets& assets,
                       std::vector<std::string>& errors);

struct ReadObjects {
    std::vector<GameObject*> roots;
    size_t count = 0;  // objects made
};
// Reads the entries of `objects` (checked by checkTopLevel) into dormant objects below `holder`,
// first every object and component, then every field, so that references resolve. With `root`
// the one entry fills that object (a template's root). Every fault is added to `errors`.
ReadObjects readObjects(const nlohmann::json& objects, const std::string& file, Assets& assets, Template& holder,
                        std::vector<std::string>& errors, GameObject* root = nullptr);

}  // namespace detail
}  // namespace ms
