#pragma once
// A robot coming down from the air: touching the ground plays the landing, and at its end a
// fresh robot takes the landing model's place in a puff of dust.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class Robot_Landing : public ms::Behaviour {
public:
    std::shared_ptr<ms::Template> player;
    std::shared_ptr<ms::Template> effect;

    void landingsuccess();
    void onTriggerEnter(ms::Collider* other) override;

protected:
    void awake() override;

private:
    ms::Ref<ms::Animator> anim_;
};
