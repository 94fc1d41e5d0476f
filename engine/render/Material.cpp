/*
 * Builds materials from JSON and registers that loader with the asset system. Faults are appended
 * to a shared error list with the path of the key concerned, and reading goes on to the next key,
 * so one load can report several. A material is returned only if its own load added no errors; the
 * texture is fetched last, once the other keys have passed.
 */
#include "engine/render/Material.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/scene/Assets.h"

namespace ms {

// On failure the result is a default Color, so only the growth of errors tells a bad colour from a
// good one.
Color Material::parseColor(const nlohmann::json& j, const std::string& at, std::vector<std::string>& errors) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so [1, 0, 0] comes out opaque.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            // The type test must come first, since get<double> throws on a value such as a string.
            if (!j[i].is_number() || !std::isfinite(j[i].get<double>()) || j[i].get<double>() < 0 ||
                j[i].get<double>() > 1) {
                errors.push_back(at + "/" + std::to_string(i) + ": expected a number from 0 to 1");
                return {};
            }
            c[i] = j[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        // Checking each digit here means std::stoi below cannot throw. The cast is needed because
        // isxdigit is undefined for negative char values.
        for (size_t i = 1; hex && i < s.size(); ++i) hex = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
        if (hex) {
            // Two hex digits become 0 to 1: in "#ff8000" byte(1) reads ff as 1, byte(3) reads 80
            // as about 0.502 and byte(5) reads 00 as 0.
            auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
            return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        }
    }
    errors.push_back(at + ": expected a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"");
    return {};
}

std::shared_ptr<Material> Material::fromJson(const nlohmann::json& j, std::vector<std::string>& errors,
                                             Assets* assets) {
    // The caller's list may already hold errors, so success is judged by growth from this count,
    // not by emptiness.
    size_t before = errors.size();
    if (!j.is_object()) {
        errors.push_back(": expected an object with \"color\", \"mainTexture\" or \"mainTextureOffset\"");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    // Leaves out at its default when the value is not a pair of finite numbers.
    auto vec2 = [&](const nlohmann::json& v, const std::string& at, Vec2& out) {
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
            std::isfinite(v[0].get<double>()) && std::isfinite(v[1].get<double>()))
            out = {v[0].get<float>(), v[1].get<float>()};
        else errors.push_back(at + ": expected [x, y]");
    };
    for (auto& [k, v] : j.items()) {
        if (k == "color") m->color = parseColor(v, "/color", errors);
        else if (k == "mainTexture") {
            if (v.is_string()) m->mainTexture = v.get<std::string>();
            else errors.push_back("/mainTexture: expected a texture name");
        } else if (k == "mainTextureOffset") vec2(v, "/mainTextureOffset", m->mainTextureOffset);
        else if (k == "mainTextureScale") vec2(v, "/mainTextureScale", m->mainTextureScale);
        else if (k == "emission") {
            if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0 && v.get<double>() <= 8)
                m->emission = v.get<float>();
            else errors.push_back("/emission: expected a number from 0 to 8");
        } else
            errors.push_back(
                "/" + k +
                ": unknown key (expected color, mainTexture, mainTextureOffset, mainTextureScale or emission)");
    }
    // Without assets the texture's name is kept but nothing is loaded.
    if (assets && !m->mainTexture.empty() && errors.size() == before) {
        // The texture's errors are gathered apart, so that just the first is passed on, worded as
        // a fault of this material's key.
        std::vector<std::string> own;
        m->texture = assets->get<Texture>(m->mainTexture, &own);
        if (!m->texture)
            errors.push_back("/mainTexture: texture \"" + m->mainTexture + "\" " +
                             (own.empty() ? std::string("cannot be loaded") : "is broken: " + own.front()));
    }
    return errors.size() == before ? m : nullptr;
}

MS_ASSET_KIND(Material) {
    Assets::registerKind(Material::kKind, "materials",
                         [](const nlohmann::json& doc, const std::string&, Assets& assets,
                            std::vector<std::string>& errors) -> std::shared_ptr<Asset> {
                             return Material::fromJson(doc, errors, &assets);
                         });
}

}  // namespace ms
