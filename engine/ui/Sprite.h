#pragma once
// A sprite: a named picture for images. Without a texture it is drawn as a flat colour.
// File (assets/sprites/<name>.json): {"color": [r,g,b,a] | "#rrggbb", "texture": "file.png",
// "rect": [x, y, w, h]}; every key is optional.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace ms {

class Sprite final : public Asset {
public:
    static constexpr const char* kKind = "sprite";
    Color color;
    std::string texture;    // file name inside assets/, empty for none
    Vec4 rect{0, 0, 0, 0};  // x, y, w, h in texture pixels; zero size = whole texture

    // On bad input returns null and adds "<pointer>: <what was expected>" to `errors`.
    static std::shared_ptr<Sprite> fromJson(const nlohmann::json& j, std::vector<std::string>& errors);
};

}  // namespace ms
