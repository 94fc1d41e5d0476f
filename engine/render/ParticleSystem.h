#pragma once
// A particle system: an emitter of moving points, simulated in physics steps in world space.
// Particles leave along the object's forward within a cone of `shapeAngle` degrees. With
// `collision` (or `sendCollisionMessages`) on, a particle that meets a solid collider stops there
// (or bounces, with `bounce` above 0); with `sendCollisionMessages`, every collider touched in a
// step is reported once, as onParticleCollision, to the system's object (with the other object)
// and to the other object and its rigid body's object (with the system's object).
// The desktop renderer draws particles() as billboards.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"

namespace ms {

class PhysicsWorld;

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    Color color;
    float size = 1;
    float age = 0;       // seconds
    float lifetime = 1;  // seconds
};

class ParticleSystem : public Behaviour {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5;       // seconds of one emission cycle
    float emissionRate = 10;  // particles per second
    float startSpeed = 5;     // m/s
    float startLifetime = 5;  // seconds
    float startSize = 1;
    Color startColor;
    float gravityModifier = 0;  // times the world's gravity
    float shapeAngle = 25;      // cone half angle, degrees
    int maxParticles = 1000;
    bool collision = false;
    bool sendCollisionMessages = false;
    float bounce = 0;       // 0: a particle dies where it hits
    int collidesWith = -1;  // layer mask

    ~ParticleSystem() override;

    void play();
    // Stops emitting; live particles run out their lifetime unless `clearParticles`.
    void stop(bool clearParticles = false);
    void clear();
    // Emits `count` particles now (also when not playing).
    void emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    float time() const { return cycleTime_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // One simulation step: after the physics world's contacts (its after-step subscription), or
    // in the system's own physics step when the run has no physics.
    void stepCollisions(float dt);

protected:
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;

private:
    void spawn();
    void joinWorld(PhysicsWorld* w);
    void leaveWorld();
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    PhysicsWorld* world_ = nullptr;
    SignalToken stepToken_ = 0;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
};

}  // namespace ms
