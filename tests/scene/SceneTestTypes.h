#pragma once
// Component and asset types with a field of every kind, for the scene-file tests and the fuzz
// target.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/reflect/Curve.h"

namespace mstest {

enum class GadgetMode { Robot, Car, Jet };

struct GadgetStats {
    int kills = 0;
    float time = 1.5f;
    std::vector<int> marks;
};

class TestPaint : public ms::Asset {
public:
    static constexpr const char* kKind = "testpaint";
    ms::Color color;
};

// An asset kind nobody registers a loader for.
class Unloadable : public ms::Asset {
public:
    static constexpr const char* kKind = "unregisteredkind";
};

class Marker : public ms::Component {
public:
    int value = 0;
};

class SpecialMarker : public Marker {
public:
    std::string note;
};

class Gadget : public ms::Behaviour {
public:
    bool flag = true;
    int count = 3;
    float speed = 2.5f;
    std::string label = "default";
    ms::Vec2 v2{0};
    ms::Vec3 v3{1, 2, 3};
    ms::Vec4 v4{0};
    ms::Color tint;
    GadgetMode mode = GadgetMode::Robot;
    ms::Ref<ms::GameObject> target;
    ms::Ref<ms::Transform> anchor;
    ms::Ref<Gadget> peer;
    ms::Ref<Marker> marker;
    std::shared_ptr<ms::Template> prefab;
    std::shared_ptr<TestPaint> paint;
    std::shared_ptr<Unloadable> odd;
    GadgetStats stats;
    std::vector<GadgetStats> history;
    std::vector<ms::Ref<ms::GameObject>> group;
    std::vector<float> weights;
    ms::Curve curve;
};

// Writes "label.awake", "label.enable" and "label.start" into `calls` as they come.
class CallTrace : public ms::Behaviour {
public:
    std::string label;
    static inline std::vector<std::string> calls;

protected:
    void awake() override { calls.push_back(label + ".awake"); }
    void onEnable() override { calls.push_back(label + ".enable"); }
    void start() override { calls.push_back(label + ".start"); }
};

// Registers the types above (the engine's types first). Calling it again changes nothing.
void registerSceneTestTypes();

}  // namespace mstest
