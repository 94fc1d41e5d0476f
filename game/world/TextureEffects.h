#pragma once
// Effects on a renderer's material: a scrolling texture (conveyor belts, water) and a texture
// that cycles through three pictures (signs, screens). Each works on its own copy of the
// material, so objects that share one do not change together.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/MeshRenderer.h"

class pani : public ms::Behaviour {
public:
    float scrollSpeed = 0.5f;
    ms::Ref<ms::MeshRenderer> rend;

protected:
    void onEnable() override;
    void update() override;

private:
    bool found_ = false;
};

class blink : public ms::Behaviour {
public:
    std::string a, b, c;  // texture names

protected:
    void onEnable() override;

private:
    ms::Routine cycle();
    bool started_ = false;
};
