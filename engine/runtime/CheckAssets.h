#pragma once
// `mechshift check-assets`: the whole assets folder read as the game reads it (scenes,
// templates, every asset kind, the baked navigation meshes), every error reported.
#include <iosfwd>
#include <string>

namespace ms {

// Loads every scene of the build list, every scene file and every asset of every kind, and
// prints every error. 0 when everything is clean, 1 otherwise.
int checkAssets(const std::string& assetsDir, std::ostream& out);
// Lists every component type the scene and template files use, with how often and where.
int listComponentTypes(const std::string& assetsDir, std::ostream& out);

}  // namespace ms
