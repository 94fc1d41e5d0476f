#pragma once
// Level dressing: each time its level object is switched on it hides and shows scenery and may
// write the level's captions.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class CurrentLevelHideandSeek : public ms::Behaviour {
public:
    std::vector<ms::Ref<ms::GameObject>> hide;
    std::vector<ms::Ref<ms::GameObject>> show;
    ms::Ref<ms::Text> enemyname, Description, Leveldescriptiontext;
    std::string name, description, Leveldescription;
    bool showdescription = false;

protected:
    void onEnable() override;
};
