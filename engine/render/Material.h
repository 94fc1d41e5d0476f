#pragma once
// A material: shared by every renderer that uses it, so changing it changes them all.
// File (assets/materials/<name>.json): {"color": [r,g,b,a] | "#rrggbb", "mainTexture": "name",
// "mainTextureOffset": [x, y]}; every key is optional.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace ms {

class Material final : public Asset {
public:
    static constexpr const char* kKind = "material";
    Color color;
    std::string mainTexture;
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};

    static std::shared_ptr<Material> fromJson(const std::string& name, const nlohmann::json& j,
                                              const std::string& where);
    // Reads a colour as [r,g,b], [r,g,b,a] (0..1) or "#rrggbb" / "#rrggbbaa"; throws naming `where`.
    static Color parseColor(const nlohmann::json& j, const std::string& where);
};

}  // namespace ms
