/*
 * Counts down from the time given to StartTimer and keeps the slider and the minute and second
 * texts in step. While stop is set, update does nothing. Once the time falls below zero, update
 * sets stop before it calls GameOverUI(false) on UIManager, so one run reports one loss.
 */
#include "game/level/Timer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Show.h"
#include "game/level/UIManager.h"

namespace {
// Drops the fraction and pads below ten: 7 gives "07", 12 gives "12".
std::string twoDigits(float v) {
    const long n = static_cast<long>(v);
    return (v < 10 ? "0" : "") + std::to_string(n);
}
}  // namespace

void Timer::start() { level::hide(timerleftpanel); }

void Timer::StartTimer(float from) {
    stop = false;
    timeLeft = totalTime = from;
    if (timeSlider) timeSlider->setMaxValue(from);
}

void Timer::update() {
    if (stop) return;
    timeLeft -= ms::deltaTime();
    // At 125.5 this gives 2 minutes and 5 seconds. Rounding down turns any time below zero into
    // minute -1, which is the end test further down.
    minutes = std::floor(timeLeft / 60);
    seconds = std::min(std::floor(std::fmod(timeLeft, 60.0f)), 59.0f);
    if (timeLeft < 30) {
        ms::debugLog("timeleft");
        level::show(timerleftpanel);
        if (timelefttxt) timelefttxt->text = std::to_string(static_cast<int>(timeLeft));
    }
    if (minutes < 0) {
        minutes = seconds = 0;
        stop = true;
        if (auto ui = UIManager::instance) ui->GameOverUI(false);
    }
    minuteText = twoDigits(minutes);
    secondsText = twoDigits(seconds);
    if (timeSlider) timeSlider->setValue(timeLeft);
}

MS_REFLECT(Timer, ms::Behaviour) {
    t.field("timeLeft", &Timer::timeLeft);
    t.field("stop", &Timer::stop);
    t.field("timeSlider", &Timer::timeSlider);
    t.field("minutes", &Timer::minutes);
    t.field("seconds", &Timer::seconds);
    t.field("minuteText", &Timer::minuteText);
    t.field("secondsText", &Timer::secondsText);
    t.field("totalTime", &Timer::totalTime);
    t.field("callOnce", &Timer::callOnce);
    t.field("timerleftpanel", &Timer::timerleftpanel);
    t.field("timelefttxt", &Timer::timelefttxt);
    t.op("StartTimer", &Timer::StartTimer);
}
