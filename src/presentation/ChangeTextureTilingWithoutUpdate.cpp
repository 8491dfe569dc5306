/*
 * Moves a texture's repeat count back and forth between two limits from a coroutine that wakes
 * once per interval. Start notes the time and launches Cycle, which works out each value from the
 * time elapsed since then, not from the previous value. If the renderer is gone at a later pass,
 * the routine ends.
 */
#include "presentation/ChangeTextureTilingWithoutUpdate.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Render.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace tg::presentation {
namespace {

// The lambdas outlive this call, so they capture the member pointer by value.
void Vec2Field(ClassBuilder<ChangeTextureTilingWithoutUpdate>& c, const char* name, Vec2 ChangeTextureTilingWithoutUpdate::*member) {
    c.Computed(
        name, [member](ChangeTextureTilingWithoutUpdate& s) { return ToText(s.*member); },
        [member](ChangeTextureTilingWithoutUpdate& s, std::string_view t) { return ParseVec2(t, s.*member); });
}

}  // namespace

void ChangeTextureTilingWithoutUpdate::Describe(ClassBuilder<ChangeTextureTilingWithoutUpdate>& c) {
    c.Field("changeInterval", &ChangeTextureTilingWithoutUpdate::changeInterval);
    Vec2Field(c, "minTiling", &ChangeTextureTilingWithoutUpdate::minTiling);
    Vec2Field(c, "maxTiling", &ChangeTextureTilingWithoutUpdate::maxTiling);
    // Read-only: the tiling it last set on its renderer, so checks need not know which one that is.
    c.Computed("mainTextureScale", [](ChangeTextureTilingWithoutUpdate& s) {
        const MeshRenderer* r = s.gameObject()->GetComponent<MeshRenderer>();
        return r ? ToText(r->materials.empty() ? Vec2(1, 1) : r->materials.front().mainTextureScale) : std::string("none");
    });
}

void ChangeTextureTilingWithoutUpdate::Start() {
    if (!gameObject()->GetComponent<MeshRenderer>()) {
        log::Warn("ChangeTextureTilingWithoutUpdate on '{}' has no renderer to tile", gameObject()->Path());
        return;
    }
    startTime_ = Time::time();
    StartRoutine(Cycle());
}

Routine ChangeTextureTilingWithoutUpdate::Cycle() {
    while (true) {
        MeshRenderer* r = gameObject()->GetComponent<MeshRenderer>();
        if (!r) co_return;
        // Read anew on each pass, so a changed interval counts once the current wait is over.
        const float interval = changeInterval;
        float f = 0.0f;
        // A zero or broken interval would divide by zero: the tiling then rests at its minimum.
        if (interval > 0.0f && std::isfinite(interval)) {
            const float t = static_cast<float>(Time::time() - startTime_);
            // m runs from 0 to twice the interval; f rises to 1 at the middle and falls back. With
            // interval 1 and tilings 70 and 100, time 0 gives 70, time 1 gives 100 and time 1.5
            // gives 85. A slightly late wake-up at 1.02 gives f 0.98 and a tiling of 99.4.
            const float m = std::fmod(t, 2.0f * interval);
            f = std::clamp((interval - std::fabs(m - interval)) / interval, 0.0f, 1.0f);
        }
        r->material().mainTextureScale = minTiling + (maxTiling - minTiling) * f;
        if (interval > 0.0f && std::isfinite(interval)) co_await WaitSeconds(interval);
        else co_await NextFrame();
    }
}

}  // namespace tg::presentation
