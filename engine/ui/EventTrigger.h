#pragma once
// Bindings run on raw pointer events of its object: press, release, drag start and drag end.
#include <vector>

#include "engine/ui/UIBinding.h"
#include "engine/ui/UISystem.h"

namespace ms {

class EventTrigger final : public PointerHandler {
public:
    std::vector<UIBinding> onPointerDownBindings;
    std::vector<UIBinding> onPointerUpBindings;
    std::vector<UIBinding> onBeginDragBindings;
    std::vector<UIBinding> onEndDragBindings;

    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onBeginDrag(const PointerEvent&) override;
    void onEndDrag(const PointerEvent&) override;
};

}  // namespace ms
