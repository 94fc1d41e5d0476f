#pragma once
// The robot intro: three camera shots with caption panels, then (on `Cutscenejumpcall.Jump`) the
// jump shot and the closing panel whose button starts the level.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"

class cutscene1 : public ms::Behaviour {
public:
    static ms::Ref<cutscene1> instance;

    std::vector<ms::Ref<ms::GameObject>> cam1;   // 4 shots; the last is the jump shot
    std::vector<ms::Ref<ms::GameObject>> panel;  // 4 captions; the last closes the intro

    void NextScene();
    void Jump() {}

protected:
    void awake() override;
    void onEnable() override;

private:
    ms::Routine shots();
    bool enabledOnce_ = false;
};

class Cutscenejumpcall : public ms::Behaviour {
public:
    ms::Ref<ms::Animator> _robot;

    void Jump();
    void Finish();

protected:
    void onEnable() override;

private:
    bool enabledOnce_ = false;
};
