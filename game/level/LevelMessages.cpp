/*
 * Turns the switching on or off of an object into a text for the game manager. The base class
 * decides whether to speak, and each subclass's deliver picks the box. With no GameManager
 * instance the text is dropped, not kept for later.
 */
#include "game/level/LevelMessages.h"

#include "engine/reflect/Reflect.h"
#include "game/level/GameManager.h"

void LevelMessage::onEnable() {
    if (EnableMessageService) deliver(EnableMessage);
}

void LevelMessage::onDisable() {
    if (DisableMessageService) deliver(DisableMessage);
}

void PromptMessage::deliver(const std::string& message) {
    if (auto gm = GameManager::instance) gm->Promptmessage(message);
}

void AlertMessages::deliver(const std::string& message) {
    if (auto gm = GameManager::instance) gm->Promptmessage(message);
}

void UserMessages::deliver(const std::string& message) {
    if (auto gm = GameManager::instance) gm->ActivateObjectiveBox(message);
}

void hideinfopanel::onEnable() { invoke(&hideinfopanel::Hide, hidetime); }
void hideinfopanel::Hide() { gameObject()->setActive(false); }

namespace {
// A pointer to an inherited member has the type of a LevelMessage member, so the casts turn it
// into a member of T, the class being registered. A field added here reaches all three message
// classes.
template <class T> void messageFields(ms::TypeBuilder<T>& t) {
    t.field("EnableMessageService", static_cast<bool T::*>(&LevelMessage::EnableMessageService));
    t.field("DisableMessageService", static_cast<bool T::*>(&LevelMessage::DisableMessageService));
    t.field("EnableMessage", static_cast<std::string T::*>(&LevelMessage::EnableMessage));
    t.field("DisableMessage", static_cast<std::string T::*>(&LevelMessage::DisableMessage));
}
}  // namespace

MS_REFLECT(PromptMessage, ms::Behaviour) { messageFields(t); }
MS_REFLECT(AlertMessages, ms::Behaviour) { messageFields(t); }
MS_REFLECT(UserMessages, ms::Behaviour) { messageFields(t); }
MS_REFLECT(hideinfopanel, ms::Behaviour) { t.field("hidetime", &hideinfopanel::hidetime); }
