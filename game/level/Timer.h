#pragma once
// A slider countdown that runs only once started; running out ends the level as lost.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class Timer : public ms::Behaviour {
public:
    float timeLeft = 1000;
    bool stop = true;
    ms::Ref<ms::Slider> timeSlider;
    float minutes = 0, seconds = 0;
    std::string minuteText, secondsText;
    float totalTime = 0;
    bool callOnce = true;
    ms::Ref<ms::GameObject> timerleftpanel;
    ms::Ref<ms::Text> timelefttxt;

    void StartTimer(float from);

protected:
    void start() override;
    void update() override;
};
