#include "presentation/FPSDisplay.h"

#include "platform/engine/World.h"

#include <cmath>
#include <algorithm>

namespace tg::presentation {

void FPSDisplay::Describe(ClassBuilder<FPSDisplay>& c) {
    c.Field("avgFrameRate", &FPSDisplay::avgFrameRate);
    c.Field("display_Text", &FPSDisplay::display_Text);
}

void FPSDisplay::Update() {
    const double frames = static_cast<double>(Time::frameCount());
    const double seconds = Time::time();
    // No time yet (or a clock stopped at 0) gives no rate rather than a division by zero.
    double rate = seconds > 0.0 ? frames / seconds : 0.0;
    // The clock is a sum of frame times: 120 frames can add up to a hair above 2 s, which must
    // still read 60, so the cut allows for that rounding.
    rate = std::floor(rate * (1.0 + 1e-9) + 1e-6);
    // A huge rate (a clock crawling at a tiny time scale) is held at what an int can show.
    avgFrameRate = std::isfinite(rate) ? static_cast<int>(std::min(rate, 1e9)) : 0;
    if (Text* t = display_Text.get()) t->text = fmt::format("{} FPS", avgFrameRate);
}

}  // namespace tg::presentation
