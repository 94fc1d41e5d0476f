/*
 * ShakeCamera sets a strength and a time, and update then adds a random x and y offset each frame
 * until the time falls below zero.
 */
#include "game/level/ShakeObject.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

void ShakeObject::ShakeCamera(float shakePower, float shakeDuration) {
    shakeAmount = shakePower;
    shakeTimer = shakeDuration;
}

void ShakeObject::update() {
    // A timer of exactly 0 still passes; with the default amount of 0 it moves nothing.
    if (shakeTimer < 0) return;
    const ms::Vec2 jitter = ms::engine().random().insideUnitCircle() * shakeAmount;
    ms::Transform* t = transform();
    t->setPosition(t->position() + ms::Vec3(jitter.x, jitter.y, 0));
    shakeTimer -= ms::deltaTime();
}

MS_REFLECT(ShakeObject, ms::Behaviour) {
    t.field("shakeTimer", &ShakeObject::shakeTimer);
    t.field("shakeAmount", &ShakeObject::shakeAmount);
    t.op("ShakeCamera", &ShakeObject::ShakeCamera);
}
