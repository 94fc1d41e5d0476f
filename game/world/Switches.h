#pragma once
// Objects that switch others on and off: animators by height or level, attached props, minimap
// markers, and a two-panel chooser.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"

// Starts the "air" animation while its object is higher than 11 metres.
class HieghtRotation : public ms::Behaviour {
public:
    ms::Ref<ms::Animator> anim;

protected:
    void update() override;
};

// Shows `minigun` while its own object is shown.
class displayobject : public ms::Behaviour {
public:
    ms::Ref<ms::GameObject> minigun;

protected:
    void onEnable() override;
    void onDisable() override;
};

// Keeps this object's minimap marker in step with the object being shown.
class Hide_Minimap_Item : public ms::Behaviour {
protected:
    void onEnable() override;
    void onDisable() override;
};

// The target arrow of the traffic level (index 1).
class TrafficTargetIndicator : public ms::Behaviour {
public:
    ms::Ref<ms::GameObject> TargetIndicator;
    int levelNo = 0;

protected:
    void onEnable() override;

private:
    bool done_ = false;
};

// Starts `anim` in the levels that use it (indices 3 and 7).
class turnonAnimator : public ms::Behaviour {
public:
    ms::Ref<ms::Animator> anim;
    int levelNo = 0;

protected:
    void onEnable() override;

private:
    bool done_ = false;
};

// Two panels and left/right buttons between them.
class changepanel : public ms::Behaviour {
public:
    std::vector<ms::Ref<ms::GameObject>> scenepanel;
    int vindex = 0;

    void SceneClick(std::string click);

protected:
    void update() override;
};
