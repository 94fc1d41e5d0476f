/*
 * Keeps an image's fill amount in range, works out its tint, and lists its fields and enum names
 * for reflection.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/reflect/ReflectProperty.h"

namespace ms {

void Image::setFillAmount(float v) {
    // Tested first because a NaN compares false with both bounds and could pass through a clamp.
    if (std::isnan(v)) return;
    fillAmount_ = clamp01(v);
}

Color Image::drawColor() const {
    if (!sprite) return color;
    const Color& s = sprite->color;
    // Channels multiply, alpha included: an image alpha of 0.5 over a sprite alpha of 0.5 draws at
    // 0.25.
    return {color.r * s.r, color.g * s.g, color.b * s.b, color.a * s.a};
}

MS_ENUM(ImageType, {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Tiled", ImageType::Tiled},
        {"Filled", ImageType::Filled});
MS_ENUM(FillMethod, {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
        {"Radial90", FillMethod::Radial90}, {"Radial180", FillMethod::Radial180}, {"Radial360", FillMethod::Radial360});

MS_REFLECT(Image, Behaviour) {
    t.field("color", &Image::color);
    t.field("sprite", &Image::sprite);
    t.field("type", &Image::type);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("raycastTarget", &Image::raycastTarget);
    t.field("preserveAspect", &Image::preserveAspect);
    // Reflected through the setter, so a value written by name is clamped as well.
    reflectProperty<Image, float>("Image", "fillAmount", &Image::fillAmount, &Image::setFillAmount);
}

}  // namespace ms
