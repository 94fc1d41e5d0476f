#pragma once
// The level's clock: counts the time limit down on scaled time, shows the last 30 seconds, and at
// zero stops the game and asks for the time-over screen once. It holds while the game manager's
// objective box waits for the player's START.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class TimerUI : public ms::Behaviour {
public:
    static ms::Ref<TimerUI> instance;

    float myTime = 0;
    ms::Ref<ms::Text> timertxt;
    ms::Ref<ms::GameObject> timerleftpanel;
    ms::Ref<ms::Text> timelefttxt;
    bool addd = false;

    // The clock text for `secondsLeft` whole seconds: "MM : SS".
    static std::string clockText(int secondsLeft);

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    static bool objectiveBoxWaiting();
};
