#pragma once
// A coloured rectangle (or sprite) widget. The fill amount is held within 0..1; a raycast
// target takes pointer presses for the widgets on its object and its parents.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/Sprite.h"

namespace ms {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image final : public Behaviour {
public:
    Color color;
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool raycastTarget = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);  // NaN is ignored; anything else is held within 0..1

    // The colour it is drawn with: its own colour times the sprite's.
    Color drawColor() const;

private:
    float fillAmount_ = 1;
};

}  // namespace ms
