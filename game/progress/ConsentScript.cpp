/*
 * Shows a consent dialog and moves on to the next scene once it is answered, or at once if it was
 * accepted earlier. start decides from the stored flag; Yes stores the flag and then runs No,
 * which closes the dialog and loads the scene.
 */
#include "game/progress/ConsentScript.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"

void ConsentScript::start() {
    if (auto* a = ms::Analytics::instance()) a->start();
    ms::Transform* t = transform();
    dialog = t->childCount() > 0 ? t->child(0)->gameObject() : nullptr;
    // The flag reads opposite to its name: 0, also the default, means not yet accepted, and Yes
    // turns it to 1.
    if (ms::SettingsStore::current().getInt("IsFirstTime", 0) != 0) {
        No();
        return;
    }
    if (dialog) dialog->setActive(true);
}

void ConsentScript::Yes() {
    ms::SettingsStore::current().setInt("IsFirstTime", 1);
    No();
}

// Does not touch the flag, so after a plain No the dialog comes up again at the next start.
void ConsentScript::No() {
    if (dialog) dialog->setActive(false);
    // A dialog laid over a menu has no scene to go on to: the menu stays.
    if (nextSceneIndex >= 0) ms::engine().loadScene(nextSceneIndex);
}

void ConsentScript::openPrivacyPolicy() { ms::Application::openAddress(PrivacyPolicyLink); }
void ConsentScript::openTermPolicy() { ms::Application::openAddress(TermConditionsLink); }

MS_REFLECT(ConsentScript, ms::Behaviour) {
    t.field("nextSceneIndex", &ConsentScript::nextSceneIndex);
    t.field("PrivacyPolicyLink", &ConsentScript::PrivacyPolicyLink);
    t.field("TermConditionsLink", &ConsentScript::TermConditionsLink);
    t.field("dialog", &ConsentScript::dialog);
    t.op("Yes", &ConsentScript::Yes);
    t.op("No", &ConsentScript::No);
    t.op("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy);
    t.op("openTermPolicy", &ConsentScript::openTermPolicy);
}
