#pragma once
// The first-run privacy screen: asks once, then always passes straight on to the next scene.
#include <string>

#include "engine/core/Behaviour.h"

class ConsentScript : public ms::Behaviour {
public:
    int nextSceneIndex = 0;  // below 0: stay in this scene once answered
    std::string PrivacyPolicyLink;
    std::string TermConditionsLink;
    ms::Ref<ms::GameObject> dialog;  // taken from the first child when the screen starts

    void Yes();
    void No();
    void openPrivacyPolicy();
    void openTermPolicy();

protected:
    void start() override;
};
