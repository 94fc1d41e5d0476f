#pragma once
// Messages that a level object shows when it is switched on or off, and a panel that hides
// itself after a while. PromptMessage and AlertMessages go to the game manager's prompt box;
// UserMessages to the objective box, which types the text letter by letter.
#include <string>

#include "engine/core/Behaviour.h"

// The fields every message behaviour carries, and when it speaks.
class LevelMessage : public ms::Behaviour {
public:
    bool EnableMessageService = false;
    bool DisableMessageService = false;
    std::string EnableMessage;
    std::string DisableMessage;

protected:
    void onEnable() override;
    void onDisable() override;
    virtual void deliver(const std::string& message) = 0;
};

class PromptMessage : public LevelMessage {
protected:
    void deliver(const std::string& message) override;
};

class AlertMessages : public LevelMessage {
protected:
    void deliver(const std::string& message) override;
};

class UserMessages : public LevelMessage {
protected:
    void deliver(const std::string& message) override;
};

// Each time its object is switched on, hides it again `hidetime` seconds later. Earlier hides
// are not cancelled: switching it on twice in a row lets the first one hide it.
class hideinfopanel : public ms::Behaviour {
public:
    float hidetime = 0;

protected:
    void onEnable() override;

private:
    void Hide();
};
