// The simulated ad network on screen: labelled placeholders where a phone would show the ads.
// Banners (320 x 50) and the medium rectangle (300 x 250) sit at their anchors while visible; a
// full-screen interstitial or app-open ad is a card over everything with a close button; a rewarded
// video counts down to its reward and can be skipped (no reward) with its close button.
#pragma once
#include "frontend/desktop/UiLayout.h"

#include <optional>
#include <string>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace tg::adsdk {
class SimulatedAdNetwork;
}

namespace tg::desktop {

class AdsOverlay {
   public:
    struct Placeholder {
        std::string adUnitId;
        std::string title;  // "BANNER AD", "AD · 300 x 250", ...
        std::string network;
        Rect rect;
    };
    struct Fullscreen {
        std::string adUnitId;
        std::string title;
        std::string detail;  // network, and the countdown of a rewarded video
        Rect card;
        Rect close;
        bool rewarded = false;
        double secondsLeft = 0;
        double duration = 0;  // how long it stays up in all
    };

    // Reads the network's state for a window of w x h points.
    void Layout(const adsdk::SimulatedAdNetwork& net, float w, float h);
    const std::vector<Placeholder>& placeholders() const { return placeholders_; }
    const std::optional<Fullscreen>& fullscreen() const { return fullscreen_; }

    enum class HitKind { None, Close, Click, Blocked };
    struct Hit {
        HitKind kind = HitKind::None;
        std::string adUnitId;
    };
    // A full-screen ad takes every pointer (only its close button and its card do anything).
    Hit HitTest(float x, float y) const;
    // Acts on a click that HitTest resolved (close or click-through).
    static void Apply(adsdk::SimulatedAdNetwork& net, const Hit& hit);

    void Draw(ImDrawList* list, ImFont* font, float w, float h, bool closeHovered) const;

   private:
    std::vector<Placeholder> placeholders_;
    std::optional<Fullscreen> fullscreen_;
    float scale_ = 1;
};

}  // namespace tg::desktop
