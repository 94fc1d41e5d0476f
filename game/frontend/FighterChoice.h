#pragma once
// The fighter picker of the arena menu: its buttons store which character fights in the arena
// ("ArenaForm": 0 panther, 1 crocodile, 2 flyer), and the caption of the one chosen is marked.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"

class FighterChoice : public ms::Behaviour {
public:
    std::vector<ms::Ref<ms::Image>> marks;  // by fighter: shown behind the chosen one

    void Choose(int form);
    int chosen() const;

protected:
    void onEnable() override;

private:
    void showMarks();
};
