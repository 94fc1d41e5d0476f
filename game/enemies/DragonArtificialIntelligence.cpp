/*
 * Chases the active player over the navigation mesh until the player enters its trigger, then
 * stops, turns to face the player and switches missileai on; leaving the trigger reverses this.
 * Meanwhile, when the robot's follow camera is within reach, framingZoom looks for the smallest
 * pull-back that keeps the dragon's bounding box inside a set part of the screen. framed_
 * remembers the rig whose zoom was changed, so that releaseCamera can return it to 1.
 */
#include "game/enemies/DragonArtificialIntelligence.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/kits/FollowCamera.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/level/Combat.h"

MS_REFLECT(DragonArtificialIntelligence, ms::Behaviour) {
    t.field("Navigator", &DragonArtificialIntelligence::Navigator);
    t.field("NotFoundPlayer", &DragonArtificialIntelligence::NotFoundPlayer);
    t.field("missileai", &DragonArtificialIntelligence::missileai);
    t.field("flyingsound", &DragonArtificialIntelligence::flyingsound);
    t.field("wingsup", &DragonArtificialIntelligence::wingsup);
    t.op("Dragonwingsup", &DragonArtificialIntelligence::Dragonwingsup);
}

void DragonArtificialIntelligence::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    Navigator = getComponent<ms::NavAgent>();
    animator_ = getComponent<ms::Animator>();
}

// A disabled behaviour gets no more updates, so the camera would otherwise keep its pulled-back
// zoom.
void DragonArtificialIntelligence::onDisable() { releaseCamera(); }

void DragonArtificialIntelligence::update() {
    // Comes before the early return so that framing goes on while the dragon stands and fires.
    frame();
    if (!NotFoundPlayer || !Navigator || !Navigator->isOnNavMesh()) return;
    if (ms::GameObject* player = combat::activePlayer()) Navigator->setDestination(player->transform()->position());
}

void DragonArtificialIntelligence::onTriggerEnter(ms::Collider* other) {
    if (!other || !other->gameObject()->compareTag("Player")) return;
    if (Navigator) Navigator->setEnabled(false);
    // Has to change together with the navigator, since update uses this flag to stop giving
    // destinations.
    NotFoundPlayer = false;
    if (missileai) missileai->setActive(true);
}

void DragonArtificialIntelligence::onTriggerStay(ms::Collider* other) {
    if (!other || !other->gameObject()->compareTag("Player")) return;
    ms::Vec3 at = other->gameObject()->transform()->position();
    // With the two positions equal there is no direction to look in.
    if (glm::distance(at, transform()->position()) > 1e-3f) transform()->lookAt(at);
}

void DragonArtificialIntelligence::onTriggerExit(ms::Collider* other) {
    if (!other || !other->gameObject()->compareTag("Player")) return;
    if (Navigator) Navigator->setEnabled(true);
    NotFoundPlayer = true;
    if (missileai) missileai->setActive(false);
}

void DragonArtificialIntelligence::Dragonwingsup() {
    if (flyingsound && wingsup) flyingsound->playOneShot(wingsup);
}

namespace {

// The robot's camera: a plain follow rig (the car's and the jet's have their own zooms).
ms::FollowCamera* robotRig(ms::Camera* cam) {
    auto* rig = cam ? cam->getComponent<ms::FollowCamera>() : nullptr;
    if (!rig || dynamic_cast<ms::VehicleCamera*>(rig) || dynamic_cast<ms::FlightCamera*>(rig)) return nullptr;
    return rig;
}

}  // namespace

float DragonArtificialIntelligence::framingZoom() const {
    ms::Camera* cam = ms::Camera::main();
    ms::FollowCamera* rig = robotRig(cam);
    ms::Transform* followed = rig ? rig->followed() : nullptr;
    auto* body = getComponentInChildren<ms::MeshRenderer>();
    // With no rig, followed form or model there is nothing to measure, and the zoom stays at its
    // normal 1.
    if (!followed || !body || !body->model) return 1;
    const ms::Vec2 screen = ms::RenderSystem::of(ms::Engine::current()).screenSize();
    if (screen.x <= 0 || screen.y <= 0) return 1;
    const ms::Mat4 projection = cam->projectionMatrix(cam->aspectFor(screen));
    // Where the rig puts the camera at a zoom: behind the followed form's heading, looking at it.
    ms::Vec3 ahead = followed->forward();
    // Dropping the height keeps the heading level; a form facing straight up or down falls back to
    // the identity rotation.
    ahead.y = 0;
    const ms::Quat heading = glm::length(ahead) > 1e-5f ? ms::lookRotation(ahead) : ms::Quat(1, 0, 0, 0);
    const ms::Vec3 look = followed->position() + ms::Vec3(0, rig->lookHeight, 0);
    const ms::Vec3 lo = body->model->boundsMin, hi = body->model->boundsMax;
    ms::Vec3 corners[8];
    // Bits 0, 1 and 2 of i choose the high x, y and z, so i = 5 gives (hi.x, lo.y, hi.z).
    for (int i = 0; i < 8; ++i)
        corners[i] =
            body->transform()->transformPoint(ms::Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
    const ms::Mat4 flip = glm::scale(ms::Mat4(1), ms::Vec3(1, 1, -1));  // our Z forward, OpenGL's -Z
    // Height and distance grow together: a distance of 5 at zoom 1.2 becomes 6. The first step at
    // which all eight corners fit is returned.
    for (float zoom = 1; zoom < kMaxZoom; zoom += 0.1f) {
        const ms::Vec3 at = followed->position() + heading * ms::Vec3(0, rig->height * zoom, -rig->distance * zoom);
        const ms::Mat4 pose = glm::translate(ms::Mat4(1), at) * glm::mat4_cast(ms::lookRotation(look - at));
        const ms::Mat4 toClip = projection * flip * glm::inverse(pose);
        bool fits = true;
        for (const ms::Vec3& c : corners) {
            const ms::Vec4 clip = toClip * ms::Vec4(c, 1);
            // A corner level with or behind the camera has w near or below zero, and dividing by
            // it would give a false screen position.
            if (clip.w <= 0.1f) {
                fits = false;
                break;
            }
            // Maps -1..1 to 0..1, so a ratio of 0.5 lands at 0.75.
            const float x = clip.x / clip.w * 0.5f + 0.5f, y = clip.y / clip.w * 0.5f + 0.5f;
            if (x < kFrameLeft || x > kFrameRight || y < kFrameBottom || y > kFrameTop) {
                fits = false;
                break;
            }
        }
        if (fits) return zoom;
    }
    return kMaxZoom;
}

void DragonArtificialIntelligence::frame() {
    ms::FollowCamera* rig = robotRig(ms::Camera::main());
    ms::Transform* followed = rig ? rig->followed() : nullptr;
    // From a little way out, so that the camera has pulled back by the time the fire is on.
    if (!followed || glm::distance(followed->position(), transform()->position()) > kFrameReach) rig = nullptr;
    // Being out of reach counts as having no rig, so this also gives the camera back when the
    // followed form moves away.
    if (rig != framed_.get()) releaseCamera();
    if (!rig) return;
    framed_ = rig;
    // Worked out again each frame, since the dragon and the followed form can both move.
    rig->ZoomTo(framingZoom());
}

void DragonArtificialIntelligence::releaseCamera() {
    if (ms::FollowCamera* rig = framed_.get()) rig->ZoomTo(1);
    framed_ = nullptr;
}
