/*
 * Puts the preset healthValue on the slider at start, then whatever SetHealth is given, which
 * leaves healthValue itself unchanged.
 */
#include "game/level/PlayerHealhSlider.h"

#include "engine/reflect/Reflect.h"

void PlayerHealhSlider::start() {
    if (healthSlider) healthSlider->setValue(healthValue);
}

void PlayerHealhSlider::SetHealth(float health) {
    if (healthSlider) healthSlider->setValue(health);
}

MS_REFLECT(PlayerHealhSlider, ms::Behaviour) {
    t.field("healthValue", &PlayerHealhSlider::healthValue);
    t.field("healthSlider", &PlayerHealhSlider::healthSlider);
    t.op("SetHealth", &PlayerHealhSlider::SetHealth);
}
