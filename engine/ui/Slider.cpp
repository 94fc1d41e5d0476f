/*
 * Keeps a number inside a range and reports its changes. Pointer presses and drags become a
 * fraction of the widget's rectangle, then a value, and all changes end in set(), which clamps,
 * compares, stores and then notifies scene bindings before code listeners.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/reflect/ReflectProperty.h"

namespace ms {

float Slider::clampValue(float v) const {
    // The bounds may be given in reverse, and std::clamp requires low not above high.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    if (std::isnan(v)) return;
    float nv = clampValue(v);
    // An unchanged value stops here, so a listener that sets the same value again does not start a
    // loop.
    if (nv == value_) return;
    value_ = nv;
    if (!notify) return;
    // A binding may destroy this slider, so the id is taken beforehand and looked up before the
    // members are touched again.
    ObjectId self = id();
    invokeBindings(onValueChanged, Value(value_));
    if (Object::resolve(self)) valueListeners(value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

// Moving a bound clamps the current value again and notifies if it changes: with value 2, a new
// minimum of 5 makes it 5.
void Slider::setMinValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = v;
    set(value_, true);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (max_ == min_) return 0;
    return clamp01((value_ - min_) / (max_ - min_));
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) return;
    // Range 10 to 20 with t 0.25 gives 12.5; a reversed range works the same way.
    setValue(min_ + (max_ - min_) * clamp01(t));
}

void Slider::setFromPointer(const PointerEvent& e) {
    // A handler without a rect transform gets an empty rectangle, which must not be divided by.
    if (!interactable || e.rect.width <= 0 || e.rect.height <= 0) return;
    float t = 0;
    switch (direction) {
        case SliderDirection::LeftToRight: t = (e.position.x - e.rect.x) / e.rect.width; break;
        // Measured from the right edge: a press 30 pixels into a width of 100 gives 0.7.
        case SliderDirection::RightToLeft: t = 1 - (e.position.x - e.rect.x) / e.rect.width; break;
        case SliderDirection::BottomToTop: t = (e.position.y - e.rect.y) / e.rect.height; break;
        case SliderDirection::TopToBottom: t = 1 - (e.position.y - e.rect.y) / e.rect.height; break;
    }
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) { setFromPointer(e); }
void Slider::onDrag(const PointerEvent& e) { setFromPointer(e); }

MS_ENUM(SliderDirection, {"LeftToRight", SliderDirection::LeftToRight}, {"RightToLeft", SliderDirection::RightToLeft},
        {"BottomToTop", SliderDirection::BottomToTop}, {"TopToBottom", SliderDirection::TopToBottom});

MS_REFLECT(Slider, PointerHandler) {
    t.field("interactable", &Slider::interactable);
    t.field("direction", &Slider::direction);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("onValueChanged", &Slider::onValueChanged);
    // Range first, so that a scene setting all three lands the value inside the new range.
    reflectProperty<Slider, float>("Slider", "minValue", &Slider::minValue, &Slider::setMinValue);
    reflectProperty<Slider, float>("Slider", "maxValue", &Slider::maxValue, &Slider::setMaxValue);
    reflectProperty<Slider, float>("Slider", "value", &Slider::value, &Slider::setValue);
}

}  // namespace ms
