/*
 * Decodes picture bytes into four-channel pixels and plugs that into the asset registry as a
 * loader. The lambda registered at the end passes each parsed document to fromJson, which checks
 * its keys, reads the picture through Assets and gives the bytes to fromImage. Both functions
 * report by appending to the caller's error list and returning null.
 */
#include "engine/render/Texture.h"

#include <cmath>
#include <limits>

#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

#include "engine/scene/Assets.h"

namespace ms {

std::shared_ptr<Texture> Texture::fromImage(const std::string& bytes, std::vector<std::string>& errors) {
    // stb_image takes the length as an int, so a longer buffer has to be refused before the cast
    // below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        errors.push_back("empty or oversized picture");
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    // The header first, so that a picture claiming a huge size is refused before it is decoded.
    if (!stbi_info_from_memory(data, size, &w, &h, &n)) {
        errors.push_back(std::string("not a readable picture: ") + stbi_failure_reason());
        return nullptr;
    }
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
        errors.push_back("picture is " + std::to_string(w) + " x " + std::to_string(h) + " (at most " +
                         std::to_string(kMaxSide) + " a side)");
        return nullptr;
    }
    // The final 4 makes stb_image deliver four channels whatever the picture holds; n still
    // receives the picture's own count, so sizes must not be computed from it.
    stbi_uc* px = stbi_load_from_memory(data, size, &w, &h, &n, 4);
    if (!px) {
        errors.push_back(std::string("not a readable picture: ") + stbi_failure_reason());
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    // The pixels are copied because px belongs to stb_image and is freed next. The largest
    // accepted picture takes 4096 * 4096 * 4 = 67108864 bytes.
    t->rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    return t;
}

std::shared_ptr<Texture> Texture::fromJson(const nlohmann::json& j, Assets* assets, std::vector<std::string>& errors) {
    // The caller's list may already hold errors, so success is judged by whether it grew here, not
    // by whether it is empty.
    const size_t before = errors.size();
    if (!j.is_object() || !j.contains("png")) {
        errors.push_back(": expected an object with \"png\": the picture's file name");
        return nullptr;
    }
    float tile = 4;
    for (auto& [k, v] : j.items()) {
        if (k == "png") continue;
        if (k == "tile") {
            if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0 && v.get<double>() <= 1000)
                tile = v.get<float>();
            else errors.push_back("/tile: expected metres, more than 0 and at most 1000");
        } else errors.push_back("/" + k + ": unknown key (expected png or tile)");
    }
    const auto& f = j["png"];
    if (!f.is_string() || !Assets::isPlainName(f.get<std::string>())) {
        errors.push_back("/png: expected a plain file name in the textures folder");
        return nullptr;
    }
    if (!assets) {
        errors.push_back("/png: no asset folder to read from");
        return nullptr;
    }
    std::string err;
    const std::string file = f.get<std::string>();
    auto bytes = assets->readFile("textures/" + file, err);
    if (!bytes) {
        errors.push_back("/png: " + file + ": " + err);
        return nullptr;
    }
    // A separate list lets each decoding error gain the pointer and picture name before it joins
    // the caller's.
    std::vector<std::string> own;
    auto t = fromImage(*bytes, own);
    for (auto& e : own) errors.push_back("/png: " + file + ": " + e);
    if (t) t->tile = tile;
    // A bad tile or unknown key does not stop the load early, so one attempt reports those and the
    // picture's faults together, but the texture is still withheld.
    return errors.size() == before ? t : nullptr;
}

MS_ASSET_KIND(Texture) {
    Assets::registerKind(Texture::kKind, "textures",
                         [](const nlohmann::json& doc, const std::string&, Assets& assets,
                            std::vector<std::string>& errors) -> std::shared_ptr<Asset> {
                             return Texture::fromJson(doc, &assets, errors);
                         });
}

}  // namespace ms
