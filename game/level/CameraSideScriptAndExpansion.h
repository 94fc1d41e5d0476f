#pragma once
// Pins its object to an edge or corner of an orthographic camera's view, and stretches it to
// span the distance between two wall markers (backdrops and their shadows that must fill the
// screen whatever its shape).
#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

enum class ExpansionState { NONE = 0, HORIZONTAL = 1, VERTICAL = 2 };
enum class ExpansionMode { All = 0, EXPAND = 1, SETPOSITION = 2 };
enum class ScreenEdge {
    LEFT = 0,
    RIGHT = 1,
    TOP = 2,
    BOTTOM = 3,
    TOPLEFT = 4,
    TOPRIGHT = 5,
    BOTTOMLEFT = 6,
    BOTTOMRIGHT = 7
};

class CameraSideScriptAndExpansion : public ms::Behaviour {
public:
    ExpansionState myExpansion = ExpansionState::NONE;
    ExpansionMode Mode = ExpansionMode::All;  // only All moves the object to the edge
    ms::Ref<ms::Transform> walltoporright, wallbottomorleft;
    ScreenEdge screenEdge = ScreenEdge::LEFT;
    float xOffset = 0, yOffset = 0;
    ms::Ref<ms::Camera> mycam;  // the main camera when not set
    bool isShadow = false;      // shadows overlap further
    bool useAspectRatio = false;

    void expand();

protected:
    void start() override;
};
