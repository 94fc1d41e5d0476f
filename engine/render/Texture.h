#pragma once
// A texture for materials: a PNG picture, tiled over surfaces in world space every `tile` metres.
// File (assets/textures/<name>.json): {"png": "Sand.png", "tile": 4}.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"

namespace ms {

class Assets;

class Texture final : public Asset {
public:
    static constexpr const char* kKind = "texture";
    static constexpr int kMaxSide = 4096;

    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows from the top
    float tile = 4;             // metres per repeat

    // Decodes PNG (or any picture stb_image reads) bytes; on bad data returns null with the reason.
    static std::shared_ptr<Texture> fromImage(const std::string& bytes, std::vector<std::string>& errors);
    static std::shared_ptr<Texture> fromJson(const nlohmann::json& j, Assets* assets, std::vector<std::string>& errors);
};

}  // namespace ms
