/*
 * Builds sprites from JSON documents and registers that loader with the asset system. Parsing goes
 * on after a bad key, so one pass reports the problems of all keys, and a sprite comes back only
 * if none was added.
 */
#include "engine/ui/Sprite.h"

#include <nlohmann/json.hpp>

#include "engine/render/Material.h"
#include "engine/scene/Assets.h"

namespace ms {

std::shared_ptr<Sprite> Sprite::fromJson(const nlohmann::json& j, std::vector<std::string>& errors) {
    // The caller's list may already hold errors, so success is judged by growth, not by emptiness.
    size_t before = errors.size();
    if (!j.is_object()) {
        errors.push_back(": expected an object with \"color\", \"texture\" or \"rect\"");
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    for (auto& [k, v] : j.items()) {
        if (k == "color") {
            s->color = Material::parseColor(v, "/color", errors);
        } else if (k == "texture") {
            // The type is tested first, as get<std::string>() throws on a JSON value of another
            // type.
            if (!v.is_string() || !Assets::isPlainName(v.get<std::string>()))
                errors.push_back("/texture: expected a plain file name");
            else s->texture = v.get<std::string>();
        } else if (k == "rect") {
            // Once ok is false the remaining elements are not read, so a non-number is never
            // converted.
            bool ok = v.is_array() && v.size() == 4;
            if (ok)
                for (auto& n : v) ok = ok && n.is_number() && n.get<double>() >= 0;
            if (!ok) errors.push_back("/rect: expected [x, y, width, height] of non-negative numbers");
            else s->rect = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
        } else {
            errors.push_back("/" + k + ": unknown key (expected color, texture or rect)");
        }
    }
    return errors.size() == before ? s : nullptr;
}

MS_ASSET_KIND(Sprite) {
    Assets::registerKind(Sprite::kKind, "sprites",
                         [](const nlohmann::json& doc, std::vector<std::string>& errors) -> std::shared_ptr<Asset> {
                             return Sprite::fromJson(doc, errors);
                         });
}

}  // namespace ms
