#pragma once
// A sprite: a named picture for images. Without a texture it is drawn as a flat colour.
// File (assets/sprites/<name>.json): {"color": [r,g,b,a] | "#rrggbb", "texture": "file.png",
// "rect": [x, y, w, h]}; every key is optional.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace ms {

class Sprite final : public Asset {
public:
    static constexpr const char* kKind = "sprite";
    Color color;
    std::string texture;           // file name inside assets/, empty for none
    Vec4 rect{0, 0, 0, 0};         // x, y, w, h in texture pixels; zero size = whole texture

    // Throws std::runtime_error naming `where` and the key on bad input.
    static std::shared_ptr<Sprite> fromJson(const std::string& name, const nlohmann::json& j,
                                            const std::string& where);
};

}  // namespace ms
