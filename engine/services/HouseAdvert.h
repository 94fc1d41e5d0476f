#pragma once
// A house advert: a card about the game itself that the front end shows where the ad service
// puts an interstitial on screen. No advert is fetched from anywhere; the cards are data.
//
// File (assets/adverts/<name>.json), every colour [r,g,b(,a)] or "#rrggbb":
//   {"title": "NINE ROBOTS", "line": "Win coins ...", "background": "#102040", "accent": "#ffc93c",
//    "picture": [shape, ...]}
// The picture is painted in order inside a unit square (x right, y down, 0 to 1):
//   {"rect": [x0, y0, x1, y1], "color": c, "round": r}    (round: corner radius, optional)
//   {"circle": [cx, cy, r], "color": c}
//   {"poly": [[x, y], ...], "color": c}                    (convex, three points or more)
//   {"line": [[x, y], [x, y]], "color": c, "width": w}
// The cards rotate in the order of their file names.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace ms {

struct AdvertShape {
    enum class Kind { Rect, Circle, Poly, Line };
    Kind kind = Kind::Rect;
    std::vector<Vec2> points;  // rect: two corners; circle: the centre; poly and line: in order
    float radius = 0;          // circle
    float round = 0;           // rect: corner radius
    float width = 0.02f;       // line
    Color color{1, 1, 1, 1};
};

class HouseAdvert final : public Asset {
public:
    static constexpr const char* kKind = "houseAdvert";
    std::string title;
    std::string line;
    Color background{0.06f, 0.08f, 0.14f, 1};
    Color accent{1, 0.79f, 0.24f, 1};
    std::vector<AdvertShape> picture;

    // On bad input returns null and adds "<pointer>: <what was expected>" to `errors`.
    static std::shared_ptr<HouseAdvert> fromJson(const nlohmann::json& j, std::vector<std::string>& errors);
};

}  // namespace ms
