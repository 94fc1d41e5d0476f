/*
 * Plain data of a text widget, which UISystem::drawList reads to make a draw item.
 */
#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace ms {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public Behaviour {
public:
    std::string text;
    // A dark grey: 0.196 is about 50 of 255.
    Color color{0.196f, 0.196f, 0.196f, 1};
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool raycastTarget = false;
};

}  // namespace ms
