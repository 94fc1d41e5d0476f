/*
 * Reads an advert from JSON: texts, colours and a picture made of simple shapes in unit
 * coordinates. Parsing goes on after a fault, so one pass gathers the errors of the whole
 * document, each with the path of its value. The shape readers only add to the error list;
 * fromJson() compares its length before and after to decide whether the advert is returned.
 */
#include "engine/services/HouseAdvert.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/render/Material.h"
#include "engine/scene/Assets.h"

namespace ms {

namespace {

bool unitNumber(const nlohmann::json& v) {
    // The type test comes first because get<double>() throws on a value that is not a number. Both
    // 0 and 1 are accepted.
    return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0 && v.get<double>() <= 1;
}

// Drawn as a fan, so a polygon must turn one way only.
bool convex(const std::vector<Vec2>& p) {
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        // The sign of the cross product tells which way the outline turns at b. For (0,0), (1,0),
        // (1,1) it is 1 * 1 - 0 * 0 = 1; the same points in reverse order give -1.
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::abs(cross) < 1e-9f) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    // Still 0 when no corner turned, so points all on one line are refused.
    return sign != 0;
}

// [x, y] pairs inside (about) the unit square.
bool readPoints(const nlohmann::json& v, size_t least, std::vector<Vec2>& out) {
    // least is a minimum, not an exact count, so the line shape checks for two points itself. On
    // failure out may hold the points read so far.
    if (!v.is_array() || v.size() < least) return false;
    for (auto& p : v) {
        if (!p.is_array() || p.size() != 2 || !unitNumber(p[0]) || !unitNumber(p[1])) return false;
        out.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
    return true;
}

bool readNumbers(const nlohmann::json& v, size_t n, std::vector<float>& out) {
    if (!v.is_array() || v.size() != n) return false;
    for (auto& x : v) {
        if (!unitNumber(x)) return false;
        out.push_back(x.get<float>());
    }
    return true;
}

void readShape(const nlohmann::json& j, const std::string& at, std::vector<AdvertShape>& out,
               std::vector<std::string>& errors) {
    if (!j.is_object()) {
        errors.push_back(at + ": expected a shape object (rect, circle, poly or line)");
        return;
    }
    AdvertShape s;
    // Counts shape keys even when their value is bad, so a malformed rect is reported once and not
    // also as a missing shape.
    int kinds = 0;
    for (auto& [k, v] : j.items()) {
        std::vector<float> n;
        if (k == "rect") {
            ++kinds;
            s.kind = AdvertShape::Kind::Rect;
            if (!readNumbers(v, 4, n)) errors.push_back(at + "/rect: expected [x0, y0, x1, y1] between 0 and 1");
            else s.points = {{n[0], n[1]}, {n[2], n[3]}};
        } else if (k == "circle") {
            ++kinds;
            s.kind = AdvertShape::Kind::Circle;
            // n[2] is read only once readNumbers() has delivered all three values.
            if (!readNumbers(v, 3, n) || n[2] <= 0) {
                errors.push_back(at + "/circle: expected [cx, cy, r] between 0 and 1, r above 0");
            } else {
                s.points = {{n[0], n[1]}};
                s.radius = n[2];
            }
        } else if (k == "poly") {
            ++kinds;
            s.kind = AdvertShape::Kind::Poly;
            if (!readPoints(v, 3, s.points))
                errors.push_back(at + "/poly: expected three or more [x, y] points between 0 and 1");
            else if (!convex(s.points))
                errors.push_back(at + "/poly: expected a convex outline (split a concave one into convex parts)");
        } else if (k == "line") {
            ++kinds;
            s.kind = AdvertShape::Kind::Line;
            if (!readPoints(v, 2, s.points) || s.points.size() != 2)
                errors.push_back(at + "/line: expected two [x, y] points between 0 and 1");
        } else if (k == "color") {
            s.color = Material::parseColor(v, at + "/color", errors);
        } else if (k == "round" || k == "width") {
            // Both keys are accepted with any kind of shape.
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 0.5)
                errors.push_back(at + "/" + k + ": expected a number from 0 to 0.5");
            else (k == "round" ? s.round : s.width) = v.get<float>();
        } else {
            errors.push_back(at + "/" + k + ": unknown key (expected rect, circle, poly, line, color, round or width)");
        }
    }
    if (kinds != 1) errors.push_back(at + ": expected exactly one of rect, circle, poly or line");
    // Added even after errors, which does no harm because fromJson() then returns null for the
    // whole advert.
    out.push_back(std::move(s));
}

}  // namespace

std::shared_ptr<HouseAdvert> HouseAdvert::fromJson(const nlohmann::json& j, std::vector<std::string>& errors) {
    // The caller's list may already hold errors from elsewhere; only those added here make the
    // result null.
    const size_t before = errors.size();
    if (!j.is_object()) {
        errors.push_back(": expected an object with \"title\", \"line\" and \"picture\"");
        return nullptr;
    }
    auto a = std::make_shared<HouseAdvert>();
    for (auto& [k, v] : j.items()) {
        if (k == "title" || k == "line") {
            // The limit is in bytes, so letters that take several bytes in UTF-8 use it up sooner.
            if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > 200)
                errors.push_back("/" + k + ": expected a text of 1 to 200 bytes");
            else (k == "title" ? a->title : a->line) = v.get<std::string>();
        } else if (k == "background") {
            a->background = Material::parseColor(v, "/background", errors);
        } else if (k == "accent") {
            a->accent = Material::parseColor(v, "/accent", errors);
        } else if (k == "picture") {
            if (!v.is_array()) {
                errors.push_back("/picture: expected a list of shapes");
                continue;
            }
            // The index becomes part of the path, so a bad rect in the first shape is reported at
            // /picture/0/rect.
            for (size_t i = 0; i < v.size(); ++i) readShape(v[i], "/picture/" + std::to_string(i), a->picture, errors);
        } else {
            errors.push_back("/" + k + ": unknown key (expected title, line, background, accent or picture)");
        }
    }
    // The title is the only required key. An empty one is reported twice, by the length check
    // above and here.
    if (a->title.empty()) errors.push_back("/title: missing");
    return errors.size() == before ? a : nullptr;
}

MS_ASSET_KIND(HouseAdvert) {
    // The loader passes on the null result and the errors unchanged.
    Assets::registerKind(HouseAdvert::kKind, "adverts",
                         [](const nlohmann::json& doc, std::vector<std::string>& errors) -> std::shared_ptr<Asset> {
                             return HouseAdvert::fromJson(doc, errors);
                         });
}

}  // namespace ms
