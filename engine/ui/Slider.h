#pragma once
// A value within [minValue, maxValue], set by code or by pressing and dragging along it.
#include <vector>

#include "engine/ui/UIBinding.h"
#include "engine/ui/UISystem.h"

namespace ms {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public PointerHandler {
public:
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    bool wholeNumbers = false;
    std::vector<UIBinding> onValueChanged;  // argType None passes the value
    UIListeners<float> valueListeners;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    float value() const { return value_; }
    // Held within the range (rounded with wholeNumbers); notifies when it changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void onPointerDown(const PointerEvent&) override;
    void onDrag(const PointerEvent&) override;

private:
    float clampValue(float v) const;
    void setFromPointer(const PointerEvent& e);
    void set(float v, bool notify);
    float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace ms
