#include "game/level/TimerUI.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "game/level/GameManager.h"
#include "game/level/Show.h"
#include "game/level/UIManager.h"

ms::Ref<TimerUI> TimerUI::instance;

std::string TimerUI::clockText(int secondsLeft) {
    const int m = secondsLeft / 60, s = secondsLeft % 60;
    return (m < 10 ? "0" : "") + std::to_string(m) + (s < 10 ? " : 0" : " : ") + std::to_string(s);
}

void TimerUI::awake() {
    if (!instance) instance = this;
}

void TimerUI::start() {
    level::hide(timerleftpanel);
    addd = false;
}

bool TimerUI::objectiveBoxWaiting() {
    auto gm = GameManager::instance;
    return gm && gm->Levelinfopanel && gm->Levelinfopanel->activeInHierarchy();
}

void TimerUI::update() {
    const int whole = static_cast<int>(myTime);  // from the value at the start of the frame
    // The clock starts when the player has read the objective box and pressed START.
    if (myTime > 0 && objectiveBoxWaiting()) {
        if (timertxt) timertxt->text = clockText(whole);
        return;
    }
    myTime -= ms::deltaTime();
    // Once the time is over the panel stays down behind the time-over screen.
    if (myTime < 30 && !addd) {
        level::show(timerleftpanel);
        if (timelefttxt) timelefttxt->text = std::to_string(static_cast<int>(myTime));
    }
    if (myTime <= 0) {
        if (timertxt) timertxt->text = "00 : 00";
        // Held at zero every frame: nothing may restart the clock once the time is over.
        ms::AudioListener::setVolume(0);
        ms::engine().setTimeScale(0);
        if (!addd) {
            if (auto ui = UIManager::instance) ui->timeover();
            level::hide(timerleftpanel);
            addd = true;
        }
        return;
    }
    if (timertxt) timertxt->text = clockText(whole);
}

MS_REFLECT(TimerUI, ms::Behaviour) {
    t.field("myTime", &TimerUI::myTime);
    t.field("timertxt", &TimerUI::timertxt);
    t.field("timerleftpanel", &TimerUI::timerleftpanel);
    t.field("timelefttxt", &TimerUI::timelefttxt);
    t.field("addd", &TimerUI::addd);
}
