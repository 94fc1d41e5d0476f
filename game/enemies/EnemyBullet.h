#pragma once
// A ground gunner's bullet: 1.5 health off the player it touches; it goes out on any contact.
#include "engine/core/Behaviour.h"

class EnemyBullet : public ms::Behaviour {
public:
    void onTriggerEnter(ms::Collider* other) override;
};
