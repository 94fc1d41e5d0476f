#pragma once
// A push button. onClick runs on a press and release over it; onPress and onRelease run when
// it is pressed and released (for buttons that act while held). A button that is not
// interactable takes the press but does nothing.
#include <vector>

#include "engine/ui/UIBinding.h"
#include "engine/ui/UISystem.h"

namespace ms {

class Button final : public PointerHandler {
public:
    bool interactable = true;
    std::vector<UIBinding> onClick;
    std::vector<UIBinding> onPress;
    std::vector<UIBinding> onRelease;
    UIListeners<> clickListeners;  // from code

    // Clicks it now if it is interactable and active; returns whether it clicked.
    bool click();
    bool isPressed() const { return pressed_ > 0; }

    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;

protected:
    void onDisable() override { pressed_ = 0; }

private:
    int pressed_ = 0;
};

}  // namespace ms
