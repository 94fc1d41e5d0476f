#pragma once
// A material: shared by every renderer that uses it, so changing it changes them all.
// File (assets/materials/<name>.json): {"color": [r,g,b,a] | "#rrggbb", "mainTexture": "name",
// "mainTextureOffset": [x, y], "mainTextureScale": [x, y], "emission": 0..8}; every key is
// optional. mainTexture names a texture asset; emission makes the surface glow (shots, flashes,
// beams) without light or shadow.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace ms {

class Assets;

class Material final : public Asset {
public:
    static constexpr const char* kKind = "material";
    Color color;
    std::string mainTexture;
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};
    float emission = 0;
    std::shared_ptr<Texture> texture;  // the loaded mainTexture, when there is one

    // On bad input returns null and adds "<pointer>: <what was expected>" to `errors`.
    // With `assets`, mainTexture is loaded (a missing or broken texture is an error).
    static std::shared_ptr<Material> fromJson(const nlohmann::json& j, std::vector<std::string>& errors,
                                              Assets* assets = nullptr);
    // Reads a colour as [r,g,b], [r,g,b,a] (0..1) or "#rrggbb" / "#rrggbbaa"; on bad input adds
    // "<pointer>: ..." to `errors` and returns white.
    static Color parseColor(const nlohmann::json& j, const std::string& pointer, std::vector<std::string>& errors);
};

}  // namespace ms
