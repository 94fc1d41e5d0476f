#pragma once
#include <string>

#include "engine/ui/PointerHandler.h"

namespace ms {

// A held button of the virtual input layer: held while a pointer presses it.
class HeldButton final : public PointerHandler {
public:
    std::string buttonName = "Fire1";
    bool held() const { return held_; }

    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;

protected:
    void onDisable() override;

private:
    bool held_ = false;
};

}  // namespace ms
