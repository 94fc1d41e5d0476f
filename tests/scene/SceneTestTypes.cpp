/*
 * Makes the test types known to the reflection registry and the asset loader, so that scene files
 * can name them. The macro blocks bind the names used in JSON to enum values and members, and a
 * loader turns a testpaints file into a TestPaint. Nothing can be looked up by name until
 * registerSceneTestTypes has run.
 */
#include "tests/scene/SceneTestTypes.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/Assets.h"

namespace mstest {

MS_ENUM(GadgetMode, {"Robot", GadgetMode::Robot}, {"Car", GadgetMode::Car}, {"Jet", GadgetMode::Jet});

MS_RECORD(GadgetStats) {
    t.field("kills", &GadgetStats::kills);
    t.field("time", &GadgetStats::time);
    t.field("marks", &GadgetStats::marks);
}

MS_REFLECT(Marker, ms::Component) { t.field("value", &Marker::value); }
// Naming Marker as the base brings its value field along, so only note is added here.
MS_REFLECT(SpecialMarker, Marker) { t.field("note", &SpecialMarker::note); }

MS_REFLECT(CallTrace, ms::Behaviour) { t.field("label", &CallTrace::label); }

MS_REFLECT(Gadget, ms::Behaviour) {
    t.field("flag", &Gadget::flag);
    t.field("count", &Gadget::count);
    t.field("speed", &Gadget::speed);
    t.field("label", &Gadget::label);
    t.field("v2", &Gadget::v2);
    t.field("v3", &Gadget::v3);
    t.field("v4", &Gadget::v4);
    t.field("tint", &Gadget::tint);
    t.field("mode", &Gadget::mode);
    t.field("target", &Gadget::target);
    t.field("anchor", &Gadget::anchor);
    t.field("peer", &Gadget::peer);
    t.field("marker", &Gadget::marker);
    t.field("prefab", &Gadget::prefab);
    t.field("paint", &Gadget::paint);
    t.field("odd", &Gadget::odd);
    t.field("stats", &Gadget::stats);
    t.field("history", &Gadget::history);
    t.field("group", &Gadget::group);
    t.field("weights", &Gadget::weights);
    t.field("curve", &Gadget::curve);
}

// {"color": [r, g, b, a]}
MS_ASSET_KIND(TestPaint) {
    ms::Assets::registerKind(
        TestPaint::kKind, "testpaints",
        [](const nlohmann::json& doc, std::vector<std::string>& errors) -> std::shared_ptr<ms::Asset> {
            auto p = std::make_shared<TestPaint>();
            // The size is checked before the elements are indexed below. Messages start at the
            // place inside the document; the file name in front of them is added by the caller.
            if (!doc.is_object() || !doc.contains("color") || !doc["color"].is_array() || doc["color"].size() != 4) {
                errors.push_back("/color: expected [r, g, b, a]");
                return nullptr;
            }
            auto& c = doc["color"];
            for (int i = 0; i < 4; ++i)
                if (!c[i].is_number()) {
                    // For [1, "x", 0, 1] the message is "/color/1: expected a number", and loading
                    // stops at that first bad element.
                    errors.push_back("/color/" + std::to_string(i) + ": expected a number");
                    return nullptr;
                }
            p->color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
            return p;
        });
}

void registerSceneTestTypes() {
    MS_REGISTER_HERE(GadgetMode);
    MS_REGISTER_HERE(GadgetStats);
    MS_REGISTER_HERE(Marker);
    MS_REGISTER_HERE(SpecialMarker);
    MS_REGISTER_HERE(CallTrace);
    MS_REGISTER_HERE(Gadget);
    MS_REGISTER_HERE(TestPaintKind);
}

}  // namespace mstest
