/*
 * Fades a panel in and out once by driving the alpha of its CanvasGroup. Start finds the group and
 * runs Transition, which goes to 1 and then to 0, with a log line in between.
 */
#include "rewards/PanelFadeinOut.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace tg::rewards {

void PanelFadeinOut::Describe(ClassBuilder<PanelFadeinOut>& c) {
    c.Field("panel", &PanelFadeinOut::panel);
    c.Field("fadeDuration", &PanelFadeinOut::fadeDuration);
    c.Field("canvasGroup", &PanelFadeinOut::canvasGroup);
}

void PanelFadeinOut::Start() {
    GameObject* p = panel.get();
    canvasGroup = p ? p->GetComponent<CanvasGroup>() : nullptr;
    if (!canvasGroup) {
        log::Warn("PanelFadeinOut on \"{}\": its panel has no CanvasGroup, nothing to fade", gameObject()->name);
        return;
    }
    StartRoutine(Transition());
}

// Routines do not nest, so the three steps are one routine: fade in, the placeholder, fade out.
Routine PanelFadeinOut::Transition() {
    for (const float target : {1.0f, 0.0f}) {
        if (target == 0.0f) log::Info("Interstitial ad is not ready.");
        CanvasGroup* g = canvasGroup.get();
        if (!g) co_return;
        const float start = g->alpha;
        const double t0 = Time::time();
        const double length = fadeDuration;
        // Progress is linear: a 1 s fade from 0 to 1 has an alpha of 0.25 after a quarter of a
        // second.
        while (Time::time() < t0 + length) {
            const double t = length > 0 ? std::clamp((Time::time() - t0) / length, 0.0, 1.0) : 1.0;
            // Looked up again each frame, since the panel may be destroyed while the routine
            // waits.
            if (!(g = canvasGroup.get())) co_return;
            g->alpha = start + (target - start) * static_cast<float>(t);
            co_await NextFrame();
        }
        // The loop ends before reaching the full length, so the exact target is set here; a
        // duration of 0 skips the loop and jumps straight to it.
        if ((g = canvasGroup.get())) g->alpha = target;
    }
}

}  // namespace tg::rewards
