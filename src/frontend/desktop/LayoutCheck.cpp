#include "frontend/desktop/LayoutCheck.h"

#include "frontend/desktop/AdsOverlay.h"
#include "frontend/desktop/Input.h"
#include "frontend/desktop/UiDraw.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

namespace tg::desktop {
namespace {

constexpr float kSeen = 0.05f;     // alpha below which a thing is not seen
constexpr float kOpaque = 0.9f;    // alpha from which a picture hides what lies under it
constexpr float kSlack = 1.5f;     // points a box may be missed by (rounding of the layout)

bool Inside(const Rect& inner, const Rect& outer, float slackX, float slackY) {
    return inner.x >= outer.x - slackX && inner.y >= outer.y - slackY && inner.x + inner.w <= outer.x + outer.w + slackX &&
           inner.y + inner.h <= outer.y + outer.h + slackY;
}

std::optional<Rect> Intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Whether something opaque drawn between `below` and `above` hides all of `area`.
bool HiddenBetween(const LayoutScene& s, size_t below, size_t above, const Rect& area) {
    for (size_t k = below + 1; k < above; ++k) {
        const Drawn& d = s.items[k];
        if ((d.kind == Drawn::Kind::Picture || d.kind == Drawn::Kind::Ad) && d.visible && d.blocks && Inside(area, d.rect, 0, 0))
            return true;
    }
    return false;
}

// A picture drawn after `index` that fills the window: a modal screen (loading, a dimmed backdrop)
// is over it, and what lies below is not in play until it goes.
bool UnderModal(const LayoutScene& s, size_t index) {
    for (size_t k = index + 1; k < s.items.size(); ++k) {
        const Drawn& d = s.items[k];
        if (d.kind == Drawn::Kind::Picture && d.blocks && d.rect.w >= 0.95f * s.width && d.rect.h >= 0.95f * s.height &&
            d.control != s.items[index].control)
            return true;
    }
    return false;
}

// The top-level panel a drawn thing belongs to: its path's first two steps ("/Canvas/pausePanel").
std::string_view PanelOf(std::string_view path) {
    if (path.empty() || path.front() != '/') return {};
    size_t second = path.find('/', 1);
    if (second == std::string_view::npos) return path;
    size_t third = path.find_first_of("/ ", second + 1);
    return path.substr(0, third);
}

// A popup open inside the control's own panel (a locked level's warning over the level tiles): the
// branch of `cover` that leaves the control's path is an opaque card, no control's picture, holding
// usable controls of its own. A see-through group of buttons over another control is still a fault.
bool BehindPopup(const LayoutScene& s, const Drawn& control, const Drawn& cover) {
    const std::string_view a = std::string_view(control.path).substr(0, control.path.find(' '));
    const std::string_view b = std::string_view(cover.path).substr(0, cover.path.find(' '));
    size_t branchEnd = 0;  // where the first step of `b` that `a` does not share ends
    for (size_t i = 1; i <= b.size(); ++i) {
        if (i < b.size() && b[i] != '/') continue;
        const std::string_view step = b.substr(0, i);
        if (a.size() > i && a.substr(0, i) == step && a[i] == '/') continue;
        if (a == step) return false;
        branchEnd = i;
        break;
    }
    if (branchEnd == 0) return false;
    const std::string_view branch = b.substr(0, branchEnd);
    bool card = false, controls = false;
    for (const Drawn& d : s.items) {
        if (d.kind == Drawn::Kind::Picture && d.path == branch && d.control < 0 && d.visible && d.blocks) card = true;
        if (d.kind == Drawn::Kind::Control && d.usable && d.visible && d.path.size() > branch.size() &&
            std::string_view(d.path).substr(0, branch.size()) == branch && d.path[branch.size()] == '/')
            controls = true;
    }
    return card && controls;
}

// Whether `cover` belongs to another panel that offers controls of its own: an open dialog (pause,
// a daily reward) over what the player left behind it, which is not in play until it closes. A
// panel that only shows something (a reward count, a sticker) or an ad over a control is a fault.
bool BehindDialog(const LayoutScene& s, const Drawn& control, const Drawn& cover) {
    if (cover.kind == Drawn::Kind::Ad) return false;
    std::string_view panel = PanelOf(cover.path);
    if (panel.empty()) return false;
    if (panel == PanelOf(control.path)) return BehindPopup(s, control, cover);
    for (const Drawn& d : s.items)
        if (d.kind == Drawn::Kind::Control && d.usable && d.visible && PanelOf(d.path) == panel) return true;
    return false;
}

std::string Where(const LayoutScene& s) { return fmt::format("on {} at {:g}x{:g}", s.screen, s.width, s.height); }

}  // namespace

std::string RectText(const Rect& r) {
    return fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", r.x, r.y, r.w, r.h);
}

std::string Describe(const Drawn& d) { return fmt::format("{} ({}, {})", d.path, d.what, RectText(d.rect)); }

int TopAt(const LayoutScene& s, float x, float y) {
    for (int i = static_cast<int>(s.items.size()) - 1; i >= 0; --i) {
        const Drawn& d = s.items[static_cast<size_t>(i)];
        if (d.blocks && d.rect.Contains(x, y)) return i;
    }
    return -1;
}

bool Reaches(const LayoutScene& s, int index, float x, float y, std::string* why) {
    auto say = [&](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    if (s.fullscreenAd) return say("a full-screen ad over the whole window");
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return say(fmt::format("({:.0f}, {:.0f}), outside the window", x, y));
    int top = TopAt(s, x, y);
    if (top < 0) return say(fmt::format("nothing at ({:.0f}, {:.0f})", x, y));
    const Drawn& d = s.items[static_cast<size_t>(top)];
    if (d.control == index) return true;
    if (d.kind == Drawn::Kind::Control) return say(fmt::format("{} on top at ({:.0f}, {:.0f})", Describe(d), x, y));
    if (d.control >= 0)
        return say(fmt::format("{} of {} on top at ({:.0f}, {:.0f})", Describe(d), s.items[static_cast<size_t>(d.control)].path, x, y));
    return say(fmt::format("{} on top at ({:.0f}, {:.0f})", Describe(d), x, y));
}

std::vector<Finding> CheckLayout(const LayoutScene& s) {
    std::vector<Finding> out;
    // A full-screen ad hides and takes every pointer from what lies under it: nothing there is seen
    // or used until it closes, and the frames after it check the same screens.
    if (s.fullscreenAd) return out;
    const Rect window{0, 0, s.width, s.height};
    for (size_t i = 0; i < s.items.size(); ++i) {
        const Drawn& d = s.items[i];
        if (!d.visible) continue;
        if (d.kind == Drawn::Kind::Control) {
            if (!Inside(d.rect, window, kSlack, kSlack)) {
                out.push_back({fmt::format("off-screen|{}", d.path),
                               fmt::format("layout: {} lies outside the {:g}x{:g} window {}", Describe(d), s.width, s.height, Where(s))});
            } else if (d.usable && !UnderModal(s, i)) {
                std::string why;
                const int top = TopAt(s, d.rect.cx(), d.rect.cy());
                if (!Reaches(s, static_cast<int>(i), d.rect.cx(), d.rect.cy(), &why) &&
                    !(top >= 0 && BehindDialog(s, d, s.items[static_cast<size_t>(top)]))) {
                    const std::string by = top >= 0 ? s.items[static_cast<size_t>(top)].path : std::string();
                    out.push_back({fmt::format("covered|{}|{}", d.path, by),
                                   fmt::format("layout: {} is covered at its centre: {} {}", Describe(d), why, Where(s))});
                }
            }
            if (d.button && !d.captioned)
                out.push_back({fmt::format("caption|{}", d.path),
                               fmt::format("layout: {} shows neither a caption nor an icon {}", Describe(d), Where(s))});
        }
        if (d.kind == Drawn::Kind::Text && d.ink) {
            const Rect& ink = *d.ink;
            // The writer lets a block run a little taller than its box before it shrinks the text.
            if (!Inside(ink, d.rect, kSlack, kSlack + 0.15f * d.rect.h))
                out.push_back({fmt::format("overflow|{}", d.path), fmt::format("layout: {} overflows its box {}: the text spans {} {}",
                                                                                d.path, RectText(d.rect), RectText(ink), Where(s))});
            else if (!Inside(ink, window, kSlack, kSlack))
                out.push_back({fmt::format("off-window|{}", d.path),
                               fmt::format("layout: {} runs out of the window: the text spans {} {}", d.path, RectText(ink), Where(s))});
            for (size_t j = i + 1; j < s.items.size(); ++j) {
                const Drawn& e = s.items[j];
                if (e.kind != Drawn::Kind::Text || !e.visible || !e.ink) continue;
                auto both = Intersection(ink, *e.ink);
                if (!both || both->w < 1 || both->h < 1) continue;
                if (HiddenBetween(s, i, j, *both)) continue;
                out.push_back({fmt::format("overlap|{}|{}", d.path, e.path),
                               fmt::format("layout: {} (text at {}) overlaps {} (text at {}) {}", d.path, RectText(ink), e.path,
                                           RectText(*e.ink), Where(s))});
            }
        }
    }
    return out;
}

std::vector<std::string> LayoutReport::Add(const std::vector<Finding>& frame) {
    std::vector<std::string> fresh;
    for (const Finding& f : frame)
        if (seen_.insert(f.key).second) fresh.push_back(f.message);
    return fresh;
}

// ---- the window's frame -------------------------------------------------------------------------

LayoutScene DescribeFrame(const UiFrame& ui, const AdsOverlay& ads, const TouchControls* touch, ImFont* font, std::string screen,
                          std::vector<int>* itemIndex) {
    LayoutScene s;
    s.screen = std::move(screen);
    s.width = ui.width;
    s.height = ui.height;
    s.fullscreenAd = ads.fullscreen().has_value();
    std::vector<int> index(ui.items.size(), -1);
    std::map<const Component*, int> controls;
    std::map<const GameObject*, int> ownImage;  // a control's own picture
    // The control a press on this object goes to: the nearest one above it, as the window routes it.
    auto ownerOf = [&](const GameObject* o) -> int {
        for (; o; o = o->parent()) {
            const Component* c = o->GetComponent<Button>();
            if (!c) c = o->GetComponent<Slider>();
            if (!c) continue;
            auto it = controls.find(c);
            return it == controls.end() ? -1 : it->second;
        }
        return -1;
    };
    for (size_t k = 0; k < ui.items.size(); ++k) {
        const UiItem& it = ui.items[k];
        const std::string path = it.object->Path();
        switch (it.kind) {
            case UiItem::Kind::Button:
            case UiItem::Kind::Slider: {
                Drawn d;
                d.kind = Drawn::Kind::Control;
                d.path = path;
                d.what = it.kind == UiItem::Kind::Button ? "Button" : "Slider";
                d.rect = it.rect;
                d.control = static_cast<int>(s.items.size());
                d.blocks = it.reachable;
                d.usable = Usable(it);
                d.button = it.kind == UiItem::Kind::Button;
                d.visible = it.alpha > kSeen && it.rect.w >= 1 && it.rect.h >= 1;
                controls[it.kind == UiItem::Kind::Button ? static_cast<const Component*>(it.button) : it.slider] = d.control;
                index[k] = d.control;
                s.items.push_back(std::move(d));
                if (font && ButtonIconRect(it, ui.scale, font)) s.items.back().captioned = true;
                if (DrawsButtonLabel(it)) {
                    s.items.back().captioned = true;
                    if (auto ink = font ? MeasureButtonLabel(it, ui.scale, font) : std::nullopt) {
                        Drawn l;
                        l.kind = Drawn::Kind::Text;
                        l.path = path + " (label)";
                        l.what = "label";
                        l.rect = it.rect;
                        l.control = s.items.back().control;
                        l.blocks = s.items.back().usable;
                        l.visible = it.alpha > kSeen;
                        l.ink = ink;
                        s.items.push_back(std::move(l));
                    }
                }
                break;
            }
            case UiItem::Kind::Image: {
                Drawn d;
                d.kind = Drawn::Kind::Picture;
                d.path = path;
                d.what = "Image";
                d.rect = it.rect;
                const float a = it.image->color.a * it.alpha;
                d.blocks = it.reachable && a > 0.01f;
                d.visible = a > kOpaque;  // only a picture that hides what is under it hides a text
                if (it.button) ownImage[it.object] = static_cast<int>(s.items.size());
                index[k] = static_cast<int>(s.items.size());
                s.items.push_back(std::move(d));
                break;
            }
            case UiItem::Kind::Text: {
                Drawn d;
                d.kind = Drawn::Kind::Text;
                d.path = path;
                d.what = "Text";
                d.rect = it.rect;
                d.blocks = it.reachable;  // only while its control can be used (below)
                d.visible = it.alpha * it.text->color.a > kSeen;
                if (font && d.visible) {
                    MeasuredText m = MeasureText(it, ui.scale, font);
                    d.ink = m.ink;
                    d.icon = m.icon.has_value();
                }
                index[k] = static_cast<int>(s.items.size());
                s.items.push_back(std::move(d));
                break;
            }
        }
    }
    // Owners, once every control is known (a button's own picture comes before the button).
    for (size_t k = 0; k < ui.items.size(); ++k) {
        const UiItem& it = ui.items[k];
        if (index[k] < 0 || it.kind == UiItem::Kind::Button || it.kind == UiItem::Kind::Slider) continue;
        Drawn& d = s.items[static_cast<size_t>(index[k])];
        d.control = ownerOf(it.object);
        if (d.kind == Drawn::Kind::Text) d.blocks = d.blocks && d.control >= 0 && s.items[static_cast<size_t>(d.control)].usable;
    }
    // Captions and icons: a text or an icon picture that belongs to the button and sits on it.
    for (size_t k = 0; k < ui.items.size(); ++k) {
        const UiItem& it = ui.items[k];
        if (index[k] < 0) continue;
        const Drawn& d = s.items[static_cast<size_t>(index[k])];
        if (d.control < 0 || d.kind == Drawn::Kind::Control) continue;
        Drawn& owner = s.items[static_cast<size_t>(d.control)];
        if (!owner.button) continue;
        const bool onIt = owner.rect.Contains(d.rect.cx(), d.rect.cy());
        if (it.kind == UiItem::Kind::Text && d.visible && d.ink && onIt) owner.captioned = true;
        if (!it.icon.empty() && KnownIcon(it.icon) && it.alpha > kSeen && onIt && (it.kind != UiItem::Kind::Text || d.icon)) owner.captioned = true;
    }
    // A button whose own picture is see-through and that writes nothing is an invisible hit area.
    for (auto& [object, img] : ownImage) {
        const Drawn& pic = s.items[static_cast<size_t>(img)];
        if (pic.control < 0) continue;
        Drawn& owner = s.items[static_cast<size_t>(pic.control)];
        const UiItem* item = nullptr;
        for (const UiItem& it : ui.items)
            if (it.object == object && it.kind == UiItem::Kind::Image) item = &it;
        if (item && item->image->color.a * item->alpha <= kSeen && !owner.captioned) owner.visible = false;
    }
    if (touch)
        for (int b = 0; b < TouchControls::kCount; ++b) {
            Drawn d;
            d.kind = Drawn::Kind::Picture;
            d.path = fmt::format("driving button {}", b);
            d.what = "touch button";
            d.rect = touch->rect(static_cast<TouchControls::Button>(b));
            d.visible = false;  // drawn see-through
            s.items.push_back(std::move(d));
        }
    for (const AdsOverlay::Placeholder& p : ads.placeholders()) {
        Drawn d;
        d.kind = Drawn::Kind::Ad;
        d.path = fmt::format("the ad {}", p.adUnitId);
        d.what = p.title;
        d.rect = p.rect;
        s.items.push_back(std::move(d));
    }
    if (itemIndex) *itemIndex = std::move(index);
    return s;
}

}  // namespace tg::desktop
