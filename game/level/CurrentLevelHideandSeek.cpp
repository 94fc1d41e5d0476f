/*
 * Applies a level's scenery and captions whenever its object is enabled, so switching the object
 * off and on applies them again.
 */
#include "game/level/CurrentLevelHideandSeek.h"

#include "engine/reflect/Reflect.h"
#include "game/level/Show.h"

void CurrentLevelHideandSeek::onEnable() {
    // Hiding comes first, so an object in both lists ends up shown.
    level::setShown(hide, false);
    level::setShown(show, true);
    // Without the flag the captions keep whatever text they had; with it, empty strings are
    // written too.
    if (!showdescription) return;
    if (enemyname) enemyname->text = name;
    if (Description) Description->text = description;
    if (Leveldescriptiontext) Leveldescriptiontext->text = Leveldescription;
}

using H = CurrentLevelHideandSeek;
MS_REFLECT(CurrentLevelHideandSeek, ms::Behaviour) {
    t.field("hide", &H::hide);
    t.field("show", &H::show);
    t.field("enemyname", &H::enemyname);
    t.field("Description", &H::Description);
    t.field("Leveldescriptiontext", &H::Leveldescriptiontext);
    t.field("name", &H::name);
    t.field("description", &H::description);
    t.field("Leveldescription", &H::Leveldescription);
    t.field("showdescription", &H::showdescription);
}
