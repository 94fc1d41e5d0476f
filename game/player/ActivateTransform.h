#pragma once
// The transformation showcase: after two seconds the model changes form with its sound, three
// seconds later the panel with the way into the level appears.
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"

class ActivateTransform : public ms::Behaviour {
public:
    ms::Ref<ms::Animator> anim;
    ms::Ref<ms::GameObject> panel;
    ms::Ref<ms::GameObject> transformationsound;

    void ActivateAnim();
    void ActivatePanel();
    void NextScene();

protected:
    void awake() override;
};
