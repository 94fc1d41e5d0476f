/*
 * Drives an object's position, rotation and scale along sine curves. The start method records the
 * pose and sets dirty; the next update puts that pose back and takes the current time as the
 * origin. Each update then evaluates the entries in list order with valueAt and hands the results
 * to apply. Absolute entries work from the recorded pose, relative ones from the current pose.
 */
#include "game/level/SmoothSineMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

// The sine is scaled by omega as well as by amplitude, so a shorter period also raises the peak.
// With period 2, amplitude 1 and x 0, omega is about 3.14 and the value at t = 0.5 is about 3.14.
float SineMovement::valueAt(float t) const {
    const float omega = 6.2831855f / frequency;
    float v = omega * amplitude * std::sin(omega * (t + x));
    if (infinite) v = std::fabs(v);
    // A period of 0 gives no curve; NaN would stick to the pose for good.
    if (std::isnan(v)) v = 0;
    // The bound comes last, so a min above 0 also lifts a folded curve or the 0 that replaced NaN.
    return std::max(v, min);
}

void SmoothSineMovement::start() {
    auto* tr = transform();
    const ms::Vec3 p = tr->position(), e = tr->eulerAngles(), s = tr->localScale();
    posX = p.x, posY = p.y, posZ = p.z;
    rotX = e.x, rotY = e.y, rotZ = e.z;
    scaleX = s.x, scaleY = s.y, scaleZ = s.z;
    dirty = true;
}

void SmoothSineMovement::update() {
    auto* tr = transform();
    if (dirty) {
        tr->setPosition({posX, posY, posZ});
        tr->setEulerAngles({rotX, rotY, rotZ});
        tr->setLocalScale({scaleX, scaleY, scaleZ});
        // Taking the origin here rather than in start makes the curve begin at t = 0 on the first
        // update.
        bias = ms::time();
        dirty = false;
    }
    const float t = ms::time() - bias;
    for (const auto& m : movements)
        if (m.axis != SineAxis::NONE) apply(m, m.valueAt(t));
}

void SmoothSineMovement::apply(const SineMovement& m, float v) {
    auto* tr = transform();
    const int axis = static_cast<int>(m.axis);
    // Axes come in groups of three: ROTATION_Y is 5, and (5 - 1) % 3 = 1 picks y. NONE would give
    // -1, so update filters it out.
    const int c = (axis - 1) % 3;  // x, y or z
    if (m.absolute) {
        if (axis <= 3) {
            ms::Vec3 p = tr->position();
            // Only component c is replaced; the other two keep what earlier entries gave them.
            p[c] = (c == 0 ? posX : c == 1 ? posY : posZ) + v;
            tr->setPosition(p);
        } else if (axis <= 6) {
            ms::Vec3 e = tr->eulerAngles();
            e[c] = (c == 0 ? rotX : c == 1 ? rotY : rotZ) + v;
            tr->setEulerAngles(e);
        } else {
            ms::Vec3 s = tr->localScale();
            s[c] = (c == 0 ? scaleX : c == 1 ? scaleY : scaleZ) + v;
            tr->setLocalScale(s);
        }
        return;
    }
    ms::Vec3 along{0};
    along[c] = 1;
    if (axis <= 3) {
        tr->translate(along * v, ms::Space::Self);
    } else if (axis <= 6) {
        tr->rotate(along, v, ms::Space::Self);
    } else {
        tr->setLocalScale(tr->localScale() + along * v);
    }
}

MS_ENUM(SineAxis, {"NONE", SineAxis::NONE}, {"POSITION_X", SineAxis::POSITION_X}, {"POSITION_Y", SineAxis::POSITION_Y},
        {"POSITION_Z", SineAxis::POSITION_Z}, {"ROTATION_X", SineAxis::ROTATION_X},
        {"ROTATION_Y", SineAxis::ROTATION_Y}, {"ROTATION_Z", SineAxis::ROTATION_Z}, {"SCALE_X", SineAxis::SCALE_X},
        {"SCALE_Y", SineAxis::SCALE_Y}, {"SCALE_Z", SineAxis::SCALE_Z});

MS_RECORD(SineMovement) {
    t.field("axis", &SineMovement::axis);
    t.field("amplitude", &SineMovement::amplitude);
    t.field("frequency", &SineMovement::frequency);
    t.field("absolute", &SineMovement::absolute);
    t.field("infinite", &SineMovement::infinite);
    t.field("x", &SineMovement::x);
    t.field("min", &SineMovement::min);
}

using S = SmoothSineMovement;
MS_REFLECT(SmoothSineMovement, ms::Behaviour) {
    t.field("movements", &S::movements);
    t.field("dirty", &S::dirty);
    t.field("bias", &S::bias);
    t.field("posX", &S::posX);
    t.field("posY", &S::posY);
    t.field("posZ", &S::posZ);
    t.field("rotX", &S::rotX);
    t.field("rotY", &S::rotY);
    t.field("rotZ", &S::rotZ);
    t.field("scaleX", &S::scaleX);
    t.field("scaleY", &S::scaleY);
    t.field("scaleZ", &S::scaleZ);
}
