// A colour gradient: colour keys and alpha keys on 0..1, evaluated by blending the two keys around a
// point (in fixed mode each key's value fills the band that ends at it). Colour and alpha keys are
// independent.
#pragma once
#include "platform/engine/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace tg {

struct GradientColorKey {
    Color color{1, 1, 1, 1};  // only r, g, b are used
    float time = 0.0f;        // 0..1
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;  // 0..1
};

enum class GradientMode { Blend, Fixed };

class Gradient {
   public:
    std::vector<GradientColorKey> colorKeys;  // none: white
    std::vector<GradientAlphaKey> alphaKeys;  // none: opaque
    GradientMode mode = GradientMode::Blend;

    // The colour at `t`, clamped to 0..1. Keys need not be sorted; before the first key and after
    // the last one the nearest key holds.
    Color Evaluate(float t) const;

    // "(r, g, b) @ t; ..." for the colour keys, then " | a @ t; ..." for the alpha keys.
    std::string ToText() const;
};

// Reads the text ToText writes; false (leaving `out` as it was) when it does not fit.
bool ParseGradient(std::string_view text, Gradient& out);

}  // namespace tg
