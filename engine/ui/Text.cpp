/*
 * Lists the text widget's fields and anchor names for reflection; it holds no layout or drawing
 * code.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/Reflect.h"

namespace ms {

// The names are written out by hand, so a new anchor needs an entry here to be known by name.
MS_ENUM(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight});

MS_REFLECT(Text, Behaviour) {
    t.field("text", &Text::text);
    t.field("color", &Text::color);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.field("raycastTarget", &Text::raycastTarget);
}

}  // namespace ms
