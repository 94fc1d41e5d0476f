/*
 * Declares a trigger behaviour whose one setting is the effect spawned on its victims.
 */
#pragma once
// The jump-attack volume.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class jumpattack : public ms::Behaviour {
public:
    std::shared_ptr<ms::Template> effect;
    void onTriggerEnter(ms::Collider* other) override;
};
