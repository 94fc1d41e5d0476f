#pragma once
// The minimap: a top-down view centred on a target transform (the player's current form), with a
// marker for each object that carries a MinimapMarker. The desktop front end draws it as an inset
// from markers(): positions relative to the view, colours and icons.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/HolderList.h"

namespace ms {

class MinimapMarker : public Behaviour {
public:
    Color color{1, 0, 0, 1};
    std::string icon = "dot";  // the front end's icon name
    float size = 1;            // relative icon size
    bool visible = true;

    bool removed() const { return removed_; }

private:
    friend class Minimap;
    bool removed_ = false;
};

struct MinimapMarkerView {
    GameObject* object = nullptr;
    Vec3 worldPosition{0};
    // Relative to the view: (right, forward) in -1..1 across the view; beyond that it is outside.
    Vec2 mapPosition{0};
    bool inView = false;
    Color color;
    std::string icon;
    float size = 1;
};

class Minimap : public Behaviour {
public:
    Ref<Transform> target;
    float viewSize = 80;            // metres across the view
    bool rotateWithTarget = false;  // turn the map so the target's facing points up

    // The first active minimap of the run, or null.
    static Minimap* main();

    void setTarget(Transform* t) { target = t; }
    void setTarget(GameObject* go) { target = go ? go->transform() : nullptr; }

    // The view follows its target each late frame; these read where it is now.
    Vec3 viewCenter() const;
    float viewYaw() const;  // degrees; 0 unless rotateWithTarget
    // Where a world point falls on the map (see MinimapMarkerView::mapPosition).
    Vec2 mapPoint(const Vec3& world) const;
    // Shown markers of active objects, in object order.
    std::vector<MinimapMarkerView> markers() const;

    // The marker of an object: on the object itself or under it (inactive children included).
    static MinimapMarker* markerOf(GameObject& go);
    static bool showMarker(GameObject& go);
    static bool hideMarker(GameObject& go);
    // Takes the marker off the map at once (the component goes at the end of the frame).
    static bool removeMarker(GameObject& go);

protected:
    void lateUpdate() override;

private:
    Vec3 center_{0};
    float yaw_ = 0;
    mutable HolderList<MinimapMarker> markerHolders_;
};

}  // namespace ms
