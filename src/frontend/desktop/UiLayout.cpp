/*
 * Works out where the UI objects lie on the screen and which control is under a point. LayoutUi
 * collects the enabled canvases, sorts them and walks each tree downwards, writing rectangles and
 * drawable items into the frame. Parents come before children and lower canvases before higher
 * ones, so the item order is the drawing order, and HitTest reads it backwards to meet the topmost
 * item first. The frame keeps plain pointers to objects and components, so it must not be used
 * after they are destroyed.
 */
#include "frontend/desktop/UiLayout.h"

#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace tg::desktop {
namespace {

struct Layout {
    UiFrame& out;

    // Rectangle, alpha and reachability are passed by value, so an object's changes affect its own
    // subtree and not its siblings.
    void Node(GameObject& o, const Rect& parent, float alpha, bool reachable) {
        Rect r = parent;
        // An object without an enabled UIRect takes its parent's whole rectangle.
        if (auto* ur = o.GetComponent<UIRect>(); ur && ur->enabled()) r = PlaceRect(parent, ur->anchor, ur->offset, ur->size, out.scale);
        if (auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) {
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            // Once a group switches reachability off, nothing further down can switch it on again.
            // Alphas multiply: 0.5 inside 0.5 gives 0.25.
            reachable = reachable && g->interactable && g->blocksRaycasts;
        }
        out.nodes.push_back({&o, r});
        auto* button = o.GetComponent<Button>();
        if (button && !button->enabled()) button = nullptr;
        auto add = [&](UiItem::Kind kind) -> UiItem& {
            UiItem& it = out.items.emplace_back();
            it.kind = kind;
            it.object = &o;
            it.rect = r;
            it.alpha = alpha;
            it.reachable = reachable;
            it.button = button;
            return it;
        };
        // The order of these items matters: the picture lies under the slider, button and text of
        // the same object, and HitTest meets them in reverse.
        if (auto* img = o.GetComponent<Image>(); img && img->enabled()) add(UiItem::Kind::Image).image = img;
        if (auto* s = o.GetComponent<Slider>(); s && s->enabled()) add(UiItem::Kind::Slider).slider = s;
        if (button) add(UiItem::Kind::Button).hasTextChild = o.GetComponentInChildren<Text>() != nullptr;
        if (auto* t = o.GetComponent<Text>(); t && t->enabled()) add(UiItem::Kind::Text).text = t;
        for (const auto& child : o.children())
            if (child->activeInHierarchy()) Node(*child, r, alpha, reachable);
    }
};

void FindCanvases(GameObject& o, std::vector<std::pair<int, GameObject*>>& out) {
    if (!o.activeInHierarchy()) return;
    if (auto* c = o.GetComponent<Canvas>(); c && c->enabled()) {
        out.emplace_back(c->sortingOrder, &o);
        return;  // a canvas inside a canvas is laid out with its parent tree
    }
    for (const auto& child : o.children()) FindCanvases(*child, out);
}

const UiItem* ItemOfButton(const UiFrame& f, const Component* control) {
    for (const UiItem& it : f.items)
        if ((it.kind == UiItem::Kind::Button && it.button == control) || (it.kind == UiItem::Kind::Slider && it.slider == control))
            return &it;
    return nullptr;
}

// A click on a button's picture or caption is a click on the button (the nearest one above).
const UiItem* Bubble(const UiFrame& f, const UiItem& hit) {
    for (GameObject* o = hit.object; o; o = o->parent()) {
        Component* control = o->GetComponent<Button>();
        if (!control) control = o->GetComponent<Slider>();
        if (!control) continue;
        // The nearest control decides. If it is disabled the search ends here, so a click does not
        // pass to a control further up.
        const UiItem* item = ItemOfButton(f, control);
        return item && Usable(*item) ? item : nullptr;
    }
    return nullptr;
}

}  // namespace

Vec2 AnchorFraction(std::string_view a, bool* stretch) {
    // "stretch" matches none of the names below and so also returns the centre; PlaceRect ignores
    // the fraction in that case.
    if (stretch) *stretch = a == "stretch";
    if (a == "top-left") return {0, 0};
    if (a == "top-centre" || a == "top-center" || a == "top") return {0.5f, 0};
    if (a == "top-right") return {1, 0};
    if (a == "middle-left" || a == "centre-left" || a == "center-left" || a == "left") return {0, 0.5f};
    if (a == "middle-right" || a == "centre-right" || a == "center-right" || a == "right") return {1, 0.5f};
    if (a == "bottom-left") return {0, 1};
    if (a == "bottom-centre" || a == "bottom-center" || a == "bottom") return {0.5f, 1};
    if (a == "bottom-right") return {1, 1};
    return {0.5f, 0.5f};
}

float UiScale(float w, float h) {
    if (w <= 0 || h <= 0) return 1;
    // The geometric mean of both ratios: double the reference width at the same height gives 1.41,
    // a compromise between 1 and 2.
    return std::sqrt((w / kReferenceWidth) * (h / kReferenceHeight));
}

Rect PlaceRect(const Rect& parent, std::string_view anchor, const Vec3& offset, const Vec3& size, float s) {
    bool stretch = false;
    Vec2 f = AnchorFraction(anchor, &stretch);
    Rect r;
    if (stretch) {
        // When stretched, `size` is the margin on each side: 20 in a parent 800 wide gives x = 20
        // and a width of 760 at scale 1.
        r.x = parent.x + size.x * s + offset.x * s;
        r.y = parent.y + size.y * s - offset.y * s;
        r.w = std::max(0.0f, parent.w - 2 * size.x * s);
        r.h = std::max(0.0f, parent.h - 2 * size.y * s);
        return r;
    }
    r.w = std::max(0.0f, size.x * s);
    r.h = std::max(0.0f, size.y * s);
    r.x = parent.x + f.x * parent.w + offset.x * s - r.w * 0.5f;
    // Offsets count upwards while screen y grows downwards, hence the minus. The offset places the
    // centre: a 160 by 60 box at "top-right" of an 800 by 600 parent with offset (-100, -50) lands
    // at x = 620, y = 20.
    r.y = parent.y + f.y * parent.h - offset.y * s - r.h * 0.5f;
    return r;
}

Rect PlaceInside(const Rect& parent, std::string_view anchor, const Vec3& size, float s, float margin) {
    Vec2 f = AnchorFraction(anchor);
    Rect r;
    r.w = size.x * s;
    r.h = size.y * s;
    float m = margin * s;
    // Unlike PlaceRect, this lines up the box's edge with the parent's edge. The factor 1 - 2f
    // pushes the margin inwards, +1 at the left and -1 at the right: a box of 200 in 800 with
    // margin 10 lands at 10 or 590.
    r.x = parent.x + f.x * (parent.w - r.w) + (1 - 2 * f.x) * m * (f.x != 0.5f ? 1.0f : 0.0f);
    r.y = parent.y + f.y * (parent.h - r.h) + (1 - 2 * f.y) * m * (f.y != 0.5f ? 1.0f : 0.0f);
    return r;
}

void LayoutUi(World& world, float w, float h, UiFrame& out) {
    out.items.clear();
    out.nodes.clear();
    out.width = w;
    out.height = h;
    out.scale = UiScale(w, h);
    std::vector<std::pair<int, GameObject*>> canvases;
    for (const auto& root : world.Roots()) FindCanvases(*root, canvases);
    // A stable sort keeps canvases of equal order in hierarchy order, so they do not swap places
    // between frames.
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    Layout layout{out};
    for (auto& [order, o] : canvases) layout.Node(*o, Rect{0, 0, w, h}, 1.0f, true);
}

const UiNode* FindNode(const UiFrame& f, std::string_view name) {
    for (const UiNode& n : f.nodes)
        if (n.object->name == name) return &n;
    return nullptr;
}

// Reads the component's present state, but `reachable` dates from the last layout.
bool Usable(const UiItem& it) {
    if (!it.reachable) return false;
    if (it.kind == UiItem::Kind::Button)
        return it.button && it.button->isActiveAndEnabled() && it.button->interactable;
    if (it.kind == UiItem::Kind::Slider)
        return it.slider && it.slider->isActiveAndEnabled() && it.slider->interactable;
    return false;
}

const UiItem* HitTest(const UiFrame& f, float x, float y) {
    for (auto it = f.items.rbegin(); it != f.items.rend(); ++it) {
        if (!it->rect.Contains(x, y)) continue;
        switch (it->kind) {
            case UiItem::Kind::Button:
            case UiItem::Kind::Slider:
                if (!it->reachable) continue;
                // A disabled control still covers what lies behind it, so the click is swallowed,
                // not passed on.
                return Usable(*it) ? &*it : nullptr;
            case UiItem::Kind::Image:
                // Nearly invisible pictures let the pointer through. Others stop the search even
                // when no button is above them, so a panel shields what it covers.
                if (!it->reachable || it->image->color.a * it->alpha <= 0.01f) continue;
                return Bubble(f, *it);
            case UiItem::Kind::Text:
                if (!it->reachable) continue;
                if (const UiItem* b = Bubble(f, *it)) return b;
                // Text outside any usable control does not block, and the search goes on below it.
                continue;
        }
    }
    return nullptr;
}

}  // namespace tg::desktop
