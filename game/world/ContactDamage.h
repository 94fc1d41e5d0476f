#pragma once
// Hazards and short-lived effects that hurt what touches them, and objects that remove
// themselves after a time.
#include "engine/core/Behaviour.h"

// An effect that lives `time` seconds, or until it touches something; touching the player hurts.
class DestroyParticle : public ms::Behaviour {
public:
    float time = 3;
    float damage = 0;

    void Destroy_Particle();
    void onTriggerEnter(ms::Collider* other) override;

protected:
    void onEnable() override;

private:
    bool scheduled_ = false;
    bool spent_ = false;  // removal waits for the end of the frame; hurt once
};

// A crushing hazard: heavy damage to whatever it hits, and to the player's feet stepping in.
class Destroy : public ms::Behaviour {
public:
    void onCollisionEnter(const ms::Collision& c) override;
    void onTriggerEnter(ms::Collider* other) override;
};

// Particles (sparks, flames) that nibble at the player.
class ParticleCollissionDetection : public ms::Behaviour {
public:
    void onTriggerEnter(ms::Collider* other) override;
};

// A deadly volume (lava, a pit).
class ontriggerenter : public ms::Behaviour {
public:
    void onTriggerEnter(ms::Collider* other) override;
};

// Reports what it bumps into on the debug log: a finish line or an enemy.
class collision : public ms::Behaviour {
public:
    void onCollisionEnter(const ms::Collision& c) override;
};
