/*
 * Turns the simulated ad network's state into rectangles, and uses the same rectangles for drawing
 * and for hit tests. Layout rebuilds them from the network and must run before HitTest or Draw,
 * since both read only what it stored. HitTest resolves a point to a kind and an ad unit id, which
 * Apply passes on to the network. A full-screen ad takes precedence over the placeholders in hit
 * tests and is drawn over them.
 */
#include "frontend/desktop/AdsOverlay.h"

#include "frontend/desktop/UiDraw.h"
#include "platform/adsdk/SimulatedAdNetwork.h"

#include <fmt/format.h>
#include <imgui.h>

#include <cmath>

namespace tg::desktop {

void AdsOverlay::Layout(const adsdk::SimulatedAdNetwork& net, float w, float h) {
    placeholders_.clear();
    fullscreen_.reset();
    scale_ = UiScale(w, h);
    const Rect screen{0, 0, w, h};
    for (const auto& u : net.Units()) {
        // A unit without an anchor has no place on screen, so it is skipped even while marked
        // visible.
        if (!u.visible || !u.anchor) continue;
        if (u.format != adsdk::AdFormat::Banner && u.format != adsdk::AdFormat::MRec) continue;
        const bool mrec = u.format == adsdk::AdFormat::MRec;
        Vec3 size = mrec ? Vec3(300, 250, 0) : Vec3(320, 50, 0);
        Placeholder p;
        p.adUnitId = u.adUnitId;
        p.title = mrec ? "AD  300 x 250" : "BANNER AD";
        p.network = u.networkName.empty() ? std::string("simulated") : u.networkName;
        p.rect = PlaceInside(screen, adsdk::AnchorName(*u.anchor), size, scale_);
        placeholders_.push_back(std::move(p));
    }
    if (const auto& up = net.Fullscreen()) {
        Fullscreen f;
        f.adUnitId = up->adUnitId;
        f.rewarded = up->format == adsdk::AdFormat::Rewarded;
        // Held at 0 for a layout that runs past the closing time while the ad is still up.
        f.secondsLeft = std::max(0.0, up->closesAt - net.Now());
        f.duration = std::max(0.0, up->closesAt - up->shownAt);
        f.title = f.rewarded ? "REWARDED VIDEO" : up->format == adsdk::AdFormat::AppOpen ? "APP-OPEN AD" : "INTERSTITIAL AD";
        std::string network = up->networkName.empty() ? "simulated network" : up->networkName;
        // Rounded up, so 0.2 s left still reads 1 and 0 appears only when the time is over.
        f.detail = f.rewarded ? fmt::format("{}\nreward in {} s", network, static_cast<int>(std::ceil(f.secondsLeft)))
                              : fmt::format("{}\ncloses by itself in {} s", network, static_cast<int>(std::ceil(f.secondsLeft)));
        f.card = PlaceRect(screen, "centre", Vec3(0), Vec3(760, 440, 0), scale_);
        f.close = PlaceInside(f.card, "top-right", Vec3(f.rewarded ? 230 : 130, 48, 0), scale_, 14);
        fullscreen_ = std::move(f);
    }
}

AdsOverlay::Hit AdsOverlay::HitTest(float x, float y) const {
    if (fullscreen_) {
        // The close button lies inside the card, so it is tested first; the other way round its
        // presses would count as clicks on the ad.
        if (fullscreen_->close.Contains(x, y)) return {HitKind::Close, fullscreen_->adUnitId};
        if (fullscreen_->card.Contains(x, y)) return {HitKind::Click, fullscreen_->adUnitId};
        return {HitKind::Blocked, {}};
    }
    // Backwards, so that where placeholders overlap, the one drawn last and therefore on top takes
    // the click.
    for (auto it = placeholders_.rbegin(); it != placeholders_.rend(); ++it)
        if (it->rect.Contains(x, y)) return {HitKind::Click, it->adUnitId};
    return {};
}

void AdsOverlay::Apply(adsdk::SimulatedAdNetwork& net, const Hit& hit) {
    // Blocked and None fall through both tests and leave the network as it is.
    if (hit.kind == HitKind::Close) net.CloseFullscreen();
    else if (hit.kind == HitKind::Click) net.ClickAd(hit.adUnitId);
}

void AdsOverlay::Draw(ImDrawList* dl, ImFont* font, float w, float h, bool closeHovered) const {
    const float s = scale_;
    for (const auto& p : placeholders_) {
        const Rect& r = p.rect;
        dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(250, 246, 226, 240));
        dl->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(120, 110, 60, 255), 0, 0, std::max(1.0f, s));
        dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + 26 * s, r.y + 16 * s), IM_COL32(240, 180, 30, 255));
        DrawTextBlock(dl, font, 12 * s, Rect{r.x, r.y, 26 * s, 16 * s}, "AD", IM_COL32(40, 30, 0, 255), TextAlign::Centre, false);
        Rect body{r.x + 4 * s, r.y, r.w - 8 * s, r.h};
        // The box height limits the text: at scale 1 a box 50 high gives 50 * 0.36 = 18, exactly
        // the cap, and a flatter box shrinks its text.
        DrawTextBlock(dl, font, std::min(18 * s, r.h * 0.36f), body, p.title + "\n" + p.network, IM_COL32(70, 60, 30, 255),
                      TextAlign::Centre, false);
    }
    if (!fullscreen_) return;
    const Fullscreen& f = *fullscreen_;
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), IM_COL32(8, 10, 14, 235));
    const Rect& c = f.card;
    dl->AddRectFilled(ImVec2(c.x, c.y), ImVec2(c.x + c.w, c.y + c.h), IM_COL32(36, 44, 62, 255), 14 * s);
    dl->AddRect(ImVec2(c.x, c.y), ImVec2(c.x + c.w, c.y + c.h), IM_COL32(240, 180, 30, 255), 14 * s, 0, 3 * s);
    DrawTextBlock(dl, font, 44 * s, Rect{c.x, c.y + c.h * 0.22f, c.w, 60 * s}, f.title, IM_COL32(255, 255, 255, 255),
                  TextAlign::Centre);
    DrawTextBlock(dl, font, 26 * s, Rect{c.x, c.y + c.h * 0.45f, c.w, 90 * s}, f.detail, IM_COL32(200, 210, 230, 255),
                  TextAlign::Centre);
    // With 30 s in all and 12 s left the bar is filled to 1 - 12 / 30 = 0.6. A duration of 0
    // counts as finished, which also avoids dividing by it.
    if (f.rewarded) {
        // Progress of the video towards its reward.
        float done = f.duration > 0 ? std::clamp(1.0f - static_cast<float>(f.secondsLeft / f.duration), 0.0f, 1.0f) : 1.0f;
        Rect bar{c.x + 60 * s, c.y + c.h - 70 * s, c.w - 120 * s, 16 * s};
        dl->AddRectFilled(ImVec2(bar.x, bar.y), ImVec2(bar.x + bar.w, bar.y + bar.h), IM_COL32(20, 24, 34, 255), 8 * s);
        dl->AddRectFilled(ImVec2(bar.x, bar.y), ImVec2(bar.x + bar.w * done, bar.y + bar.h), IM_COL32(240, 180, 30, 255), 8 * s);
    }
    const Rect& x = f.close;
    dl->AddRectFilled(ImVec2(x.x, x.y), ImVec2(x.x + x.w, x.y + x.h), closeHovered ? IM_COL32(220, 70, 60, 255) : IM_COL32(170, 50, 45, 255),
                      8 * s);
    DrawTextBlock(dl, font, 22 * s, x, f.rewarded ? "SKIP (NO REWARD)" : "CLOSE  X", IM_COL32(255, 255, 255, 255), TextAlign::Centre,
                  false);
}

}  // namespace tg::desktop
