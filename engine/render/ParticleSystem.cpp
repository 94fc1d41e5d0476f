#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(ParticleSystem, Behaviour) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("loop", &ParticleSystem::loop);
    t.field("duration", &ParticleSystem::duration);
    t.field("emissionRate", &ParticleSystem::emissionRate);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("startLifetime", &ParticleSystem::startLifetime);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("gravityModifier", &ParticleSystem::gravityModifier);
    t.field("shapeAngle", &ParticleSystem::shapeAngle);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("collision", &ParticleSystem::collision);
    t.field("sendCollisionMessages", &ParticleSystem::sendCollisionMessages);
    t.field("bounce", &ParticleSystem::bounce);
    t.field("collidesWith", &ParticleSystem::collidesWith);
    t.op("Play", &ParticleSystem::play);
    t.op("Stop", &ParticleSystem::stop);
    t.op("Clear", &ParticleSystem::clear);
    t.op("Emit", &ParticleSystem::emit);
}

// The subscribed callback holds `this`, so it has to be removed before the object goes.
ParticleSystem::~ParticleSystem() { leaveWorld(); }

// A system that collides steps after the physics world's contacts, through its after-step
// subscription; without a physics module it steps itself in its physics step.
void ParticleSystem::joinWorld(PhysicsWorld* w) {
    // Returning early when already joined lets fixedUpdate call this on each step without
    // subscribing twice.
    if (world_ == w) return;
    leaveWorld();
    if (!w) return;
    world_ = w;
    stepToken_ = w->afterStep().subscribe(this, [this](float dt) { stepCollisions(dt); });
}

void ParticleSystem::leaveWorld() {
    // The world may have gone first (a module replaced in a test): its token went with it.
    if (world_ && world_ == PhysicsWorld::current()) world_->afterStep().unsubscribe(stepToken_);
    world_ = nullptr;
}

void ParticleSystem::onEnable() {
    joinWorld(PhysicsWorld::current());
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    leaveWorld();
    playing_ = emitting_ = false;
    particles_.clear();
}

void ParticleSystem::fixedUpdate() {
    // A physics module added after this system was enabled takes it from its next step on.
    if (PhysicsWorld* w = PhysicsWorld::current()) joinWorld(w);
    else stepCollisions(Engine::current().fixedDeltaTime());
}

// Does nothing while already emitting, so repeated calls do not restart the cycle. After stop() it
// begins a new cycle and keeps the particles still alive.
void ParticleSystem::play() {
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
}

// With particles left, playing_ stays true and stepCollisions clears it once the last one has
// died.
void ParticleSystem::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) clear();
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
    if (!emitting_) playing_ = false;
}

// What does not fit under maxParticles is dropped, not owed to a later step. A negative count or
// limit spawns nothing.
void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(0, maxParticles); ++i) spawn();
}

void ParticleSystem::spawn() {
    Random& rnd = Engine::current().random();
    const Transform* t = transform();
    // A direction in the cone around forward, evenly over its cap.
    float half = glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f));
    // Picking the cosine evenly, not the angle, spreads directions evenly over the cap's area; an
    // even angle would crowd the axis. For a half angle of 60 degrees the cosine runs from 1 to
    // 0.5, and a random value of 0.5 gives 0.75. An angle of 0 sends all straight ahead.
    float cosT = 1 - rnd.value() * (1 - std::cos(half));
    // Rounding may push the difference just below zero, where the root would be NaN.
    float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    float phi = rnd.range(0.0f, glm::two_pi<float>());
    Vec3 local(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
    Particle p;
    p.position = t->position();
    p.velocity = t->rotation() * local * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.lifetime = std::max(startLifetime, 1e-3f);
    particles_.push_back(p);
}

void ParticleSystem::stepCollisions(float dt) {
    if (!(dt > 0)) return;
    if (emitting_) {
        float cycle = std::max(duration, 1e-3f);
        float emitFor = dt;
        if (!loop && cycleTime_ + dt > cycle) emitFor = std::max(0.0f, cycle - cycleTime_);
        emitDebt_ += std::max(0.0f, emissionRate) * emitFor;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        emit(n);
        cycleTime_ += dt;
        if (cycleTime_ >= cycle) {
            if (loop) cycleTime_ = std::fmod(cycleTime_, cycle);
            else emitting_ = false;
        }
    }

    PhysicsWorld* world = (collision || sendCollisionMessages) ? PhysicsWorld::current() : nullptr;
    Vec3 gravity = (world ? world->gravity() : Vec3(0, -9.81f, 0)) * gravityModifier;
    std::vector<Collider*> touched;
    // The system's own object and its parents (the gun that holds it) are not targets.
    const std::function<bool(const Collider*)> own = [this](const Collider* c) {
        for (const Transform* x = transform(); x; x = x->parent())
            if (c->gameObject() == x->gameObject()) return true;
        return false;
    };
    size_t w = 0;
    // Each particle's new state is worked out aside and written once, into the place that closes
    // the gaps the dead ones left: a particle read back whole just after parts of it were written
    // stalls on every one, and costs more than the step itself.
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        const float age = p.age + dt;
        if (age >= p.lifetime) continue;
        Vec3 velocity = p.velocity + gravity * dt;
        Vec3 position = p.position;
        Vec3 step = velocity * dt;
        bool alive = true, bounced = false;
        // The step's length only matters to a ray; without collisions it is not worked out.
        float len = 0;
        if (world && (len = glm::length(step)) > 1e-6f) {
            RaycastHit hit;
            if (world->raycastFirst(position, step, hit, len, static_cast<uint32_t>(collidesWith), false, own)) {
                touched.push_back(hit.collider);
                if (bounce > 0) {
                    Vec3 v = velocity - 2 * glm::dot(velocity, hit.normal) * hit.normal;
                    velocity = v * bounce;
                    position = hit.point + hit.normal * 1e-3f;
                    bounced = true;
                } else {
                    alive = false;
                }
            }
        }
        if (!alive) continue;
        if (!bounced) position += step;
        Particle& out = particles_[w++];
        if (&out != &p) out = p;
        out.age = age;
        out.velocity = velocity;
        out.position = position;
    }
    particles_.resize(w);
    if (!emitting_ && particles_.empty()) playing_ = false;

    if (!sendCollisionMessages || touched.empty()) return;
    std::sort(touched.begin(), touched.end(), [](Collider* a, Collider* b) { return a->sequence() < b->sequence(); });
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    std::vector<ObjectId> others;
    for (Collider* c : touched) others.push_back(c->id());
    ObjectId selfObject = gameObject()->id();
    auto tell = [](ObjectId target, ObjectId about) {
        auto* go = dynamic_cast<GameObject*>(Object::resolve(target));
        auto* other = dynamic_cast<GameObject*>(Object::resolve(about));
        if (!go || !other || !go->activeInHierarchy()) return;
        const auto& comps = go->components();
        for (size_t k = 0; k < comps.size(); ++k) {
            auto* b = dynamic_cast<Behaviour*>(comps[k].get());
            if (!b || !go->activeInHierarchy()) continue;
            b->onParticleCollision(other);
            if (Object::resolve(target) != go || Object::resolve(about) != other) return;  // removed at once
        }
    };
    for (ObjectId id : others) {
        auto* c = dynamic_cast<Collider*>(Object::resolve(id));
        if (!c) continue;
        ObjectId otherObject = c->gameObject()->id();
        ObjectId bodyObject;
        if (RigidBody* rb = c->attachedRigidbody(); rb && rb->gameObject() != c->gameObject())
            bodyObject = rb->gameObject()->id();
        tell(selfObject, otherObject);
        tell(otherObject, selfObject);
        if (bodyObject) tell(bodyObject, selfObject);
    }
}

}  // namespace ms
