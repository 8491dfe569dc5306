/*
 * Turns the world's tree of UI objects into a flat frame of rectangles in draw order, and answers
 * which control lies under a point. LayoutUi finds the outermost canvases, walks each tree parent
 * first, and queues nested canvases that sort on their own as further layers. It then joins the
 * layers by sorting order. HitTest reads the finished items backwards, so what is drawn last is
 * hit first. Frames hold raw pointers to objects and components, and the returned items point into
 * the frame, so both go stale when the frame is laid out again or the objects die.
 */
#include "frontend/desktop/UiLayout.h"

#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace tg::desktop {
namespace {

// A panel centred on the window moves the least distance that clears every ad slot and keeps it on
// the window; one that cannot clear them stays where it was put.
Rect AroundAds(const Rect& r, const std::vector<Rect>& areas, float w, float h, float margin) {
    // Half a pixel of slack on the window edges keeps rounding from rejecting a panel that fits
    // exactly.
    auto clear = [&](const Rect& c) {
        if (c.x < -0.5f || c.y < -0.5f || c.x + c.w > w + 0.5f || c.y + c.h > h + 0.5f) return false;
        for (const Rect& a : areas)
            if (Overlaps(c, a)) return false;
        return true;
    };
    if (clear(r)) return r;
    // Candidate shifts: stay put, or bring an edge just past one side of a slot, margin included.
    // A panel spanning x 400 to 600 against a slot starting at 580 with margin 8 gets dx = 572 -
    // 600 = -28.
    std::vector<float> dxs{0}, dys{0};
    for (const Rect& a : areas) {
        dxs.push_back(a.x - margin - (r.x + r.w));
        dxs.push_back(a.x + a.w + margin - r.x);
        dys.push_back(a.y - margin - (r.y + r.h));
        dys.push_back(a.y + a.h + margin - r.y);
    }
    Rect best = r;
    float bestD = -1;
    // Pairing every dx with every dy also tries diagonal moves, needed when two slots block
    // different axes. Squared distance is enough for comparing, and a negative bestD means nothing
    // has cleared yet.
    for (float dx : dxs)
        for (float dy : dys) {
            Rect c{r.x + dx, r.y + dy, r.w, r.h};
            const float d = dx * dx + dy * dy;
            if ((bestD < 0 || d < bestD) && clear(c)) {
                best = c;
                bestD = d;
            }
        }
    return best;
}

// One canvas tree waiting to be laid out, with the rectangle, alpha and reachability it inherits
// from where it was found.
struct Layer {
    int order = 0;
    GameObject* object = nullptr;
    Rect parent;
    float alpha = 1;
    bool reachable = true;
};

struct Layout {
    UiFrame& out;
    std::vector<Rect> safe;
    // Points at the very list LayoutUi is looping over, so a push here schedules another pass.
    std::vector<Layer>* nested = nullptr;  // canvases found inside this tree that sort on their own

    // Appends the object's own items, then its children's, so children draw over their parent.
    // Rect, alpha and reachability are passed down by value of the parent's result and never flow
    // back up.
    void Node(GameObject& o, const Rect& parent, float alpha, bool reachable, bool root) {
        // The root is exempt because a nested canvas comes back here as the root of its own layer;
        // without this it would queue itself for ever.
        if (!root)
            if (auto* c = o.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) {
                nested->push_back({c->sortingOrder, &o, parent, alpha, reachable});
                return;
            }
        // An object without an enabled UIRect takes its parent's whole rectangle.
        Rect r = parent;
        if (auto* ur = o.GetComponent<UIRect>(); ur && ur->enabled()) {
            r = PlaceRect(parent, ur->anchor, ur->offset, ur->size, out.scale);
            // Exact float comparison works because the window rectangle is handed down unchanged.
            // Panels inside a smaller parent are not moved on their own.
            const bool onWindow = parent.x == 0 && parent.y == 0 && parent.w == out.width && parent.h == out.height;
            if (onWindow && ur->anchor == "centre") r = AroundAds(r, safe, out.width, out.height, 8 * out.scale);
        }
        // Groups compound: alpha 0.5 inside alpha 0.5 gives 0.25, and once a group makes a branch
        // unreachable nothing below can restore it.
        if (auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) {
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            reachable = reachable && g->interactable && g->blocksRaycasts;
        }
        out.nodes.push_back({&o, r});
        auto* button = o.GetComponent<Button>();
        if (button && !button->enabled()) button = nullptr;
        Image* image = o.GetComponent<Image>();
        if (image && !image->enabled()) image = nullptr;
        Text* text = o.GetComponent<Text>();
        if (text && !text->enabled()) text = nullptr;
        const std::string_view icon = IconOf(image);
        // The returned reference is good only until the next add, since growing the vector may
        // move the items.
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
        if (image) {
            UiItem& it = add(UiItem::Kind::Image);
            it.image = image;
            // The icon goes to a single item, or it would be drawn twice: the button if there is
            // one, else the text, else the image.
            if (!button && !text) it.icon = icon;
        }
        if (auto* s = o.GetComponent<Slider>(); s && s->enabled()) add(UiItem::Kind::Slider).slider = s;
        // An index, not a pointer, because laying out the children can reallocate the items.
        size_t buttonItem = SIZE_MAX;
        if (button) {
            UiItem& b = add(UiItem::Kind::Button);
            b.ownCaption = !button->label.empty();
            b.captionRect = r;
            b.icon = icon;
            buttonItem = out.items.size() - 1;
        }
        if (text) {
            UiItem& it = add(UiItem::Kind::Text);
            it.text = text;
            if (!button) it.icon = icon;
        }
        for (const auto& child : o.children())
            if (child->activeInHierarchy()) Node(*child, r, alpha, reachable, false);
        // Has to follow the children, whose text rectangles decide how much room the caption
        // keeps.
        if (buttonItem != SIZE_MAX) out.items[buttonItem].captionRect = CaptionRoom(out.items, buttonItem, o);
    }

    // The button's own texts inside its rect take their edge of it (a timer along the bottom, a
    // count on the right); the caption keeps the rest, and the whole rect if too little is left.
    static Rect CaptionRoom(const std::vector<UiItem>& items, size_t at, const GameObject& o) {
        // Items after the button are its own text and its subtree; the parent test keeps only
        // direct children's texts.
        const Rect full = items[at].rect;
        float x0 = full.x, x1 = full.x + full.w, y0 = full.y, y1 = full.y + full.h;
        for (size_t i = at + 1; i < items.size(); ++i) {
            const UiItem& t = items[i];
            if (t.kind != UiItem::Kind::Text || t.object->parent() != &o || t.text->text.empty()) continue;
            const Rect& c = t.rect;
            if (!Overlaps(c, full)) continue;
            // Offsets are measured as fractions of the button, so the stronger axis picks the
            // edge. In a 200 by 50 button, a text centred 40 right and 15 down gives dx 0.2 and dy
            // 0.3, so it takes the bottom.
            const float dx = (c.cx() - full.cx()) / std::max(1.0f, full.w), dy = (c.cy() - full.cy()) / std::max(1.0f, full.h);
            if (std::abs(dx) < 0.1f && std::abs(dy) < 0.1f) continue;  // a centred text shares the middle
            if (std::abs(dy) >= std::abs(dx)) {
                if (dy > 0) y1 = std::min(y1, c.y);
                else y0 = std::max(y0, c.y + c.h);
            } else {
                if (dx > 0) x1 = std::min(x1, c.x);
                else x0 = std::max(x0, c.x + c.w);
            }
        }
        if (x1 - x0 < full.w * 0.4f || y1 - y0 < full.h * 0.4f) return full;
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }
};

// Stops at the first enabled canvas on each branch; a disabled one is passed through and its
// children searched.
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
    // The nearest control settles the matter: if it is disabled or not usable the result is null,
    // and controls further up are not tried.
    for (GameObject* o = hit.object; o; o = o->parent()) {
        Component* control = o->GetComponent<Button>();
        if (!control) control = o->GetComponent<Slider>();
        if (!control) continue;
        const UiItem* item = ItemOfButton(f, control);
        return item && Usable(*item) ? item : nullptr;
    }
    return nullptr;
}

}  // namespace

// Fractions of the parent with y growing downwards. Any other name, "stretch" and "centre"
// included, gives the middle.
Vec2 AnchorFraction(std::string_view a, bool* stretch) {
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
    // Geometric mean of the two ratios: twice the reference width at the reference height scales
    // by about 1.41, not 2.
    return std::sqrt((w / kReferenceWidth) * (h / kReferenceHeight));
}

Rect PlaceRect(const Rect& parent, std::string_view anchor, const Vec3& offset, const Vec3& size, float s) {
    bool stretch = false;
    Vec2 f = AnchorFraction(anchor, &stretch);
    Rect r;
    // When stretching, size is the inset on each side, not an extent: a parent 800 wide with
    // size.x 20 at scale 1 leaves 760.
    if (stretch) {
        r.x = parent.x + size.x * s + offset.x * s;
        r.y = parent.y + size.y * s - offset.y * s;
        r.w = std::max(0.0f, parent.w - 2 * size.x * s);
        r.h = std::max(0.0f, parent.h - 2 * size.y * s);
        return r;
    }
    r.w = std::max(0.0f, size.x * s);
    r.h = std::max(0.0f, size.y * s);
    // The anchor point plus offset places the rectangle's centre, and positive offset.y moves up.
    // In a 1000 by 600 parent at scale 1, "top-right" with offset (-100, -50) and size 160 by 60
    // lands at x 820, y 20.
    r.x = parent.x + f.x * parent.w + offset.x * s - r.w * 0.5f;
    r.y = parent.y + f.y * parent.h - offset.y * s - r.h * 0.5f;
    return r;
}

Rect PlaceInside(const Rect& parent, std::string_view anchor, const Vec3& size, float s, float margin) {
    Vec2 f = AnchorFraction(anchor);
    Rect r;
    r.w = size.x * s;
    r.h = size.y * s;
    float m = margin * s;
    // The fraction is applied to the leftover space, so the rectangle sits against the edge
    // instead of straddling it. The margin pushes inwards: width 300 in 1000 with margin 10 at the
    // right gives 700 - 10 = 690.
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
    std::vector<Layer> layers;
    for (auto& [order, o] : canvases) layers.push_back({order, o, Rect{0, 0, w, h}, 1.0f, true});
    // Each layer is laid out on its own, then all are put in draw order: by sortingOrder, a nested
    // layer after the tree it was found in when they sort equal.
    struct Done {
        int order;
        size_t seq;
        std::vector<UiItem> items;
        std::vector<UiNode> nodes;
    };
    std::vector<Done> done;
    UiFrame scratch;
    scratch.width = w;
    scratch.height = h;
    scratch.scale = out.scale;
    Layout layout{scratch, AdSafeAreas(w, h)};
    // Loop by index and re-read the size, because Node appends nested canvases to layers as it
    // runs.
    for (size_t i = 0; i < layers.size(); ++i) {
        // A copy, since such an append may reallocate layers while Node still holds a reference to
        // l.parent.
        const Layer l = layers[i];
        scratch.items.clear();
        scratch.nodes.clear();
        layout.nested = &layers;
        layout.Node(*l.object, l.parent, l.alpha, l.reachable, true);
        done.push_back({l.order, i, std::move(scratch.items), std::move(scratch.nodes)});
        scratch.items = {};
        scratch.nodes = {};
    }
    // Stability matters: nested layers are appended after their parent's, so equal orders keep the
    // parent underneath.
    std::stable_sort(done.begin(), done.end(), [](const Done& a, const Done& b) { return a.order < b.order; });
    for (Done& d : done) {
        out.items.insert(out.items.end(), d.items.begin(), d.items.end());
        out.nodes.insert(out.nodes.end(), d.nodes.begin(), d.nodes.end());
    }
}

std::string_view IconOf(const Image* image) {
    if (!image) return {};
    const std::string_view s = image->sprite;
    // "icon:star" yields "star"; other sprites yield an empty view. The view borrows the image's
    // string, so it must not outlive it.
    return s.rfind("icon:", 0) == 0 ? s.substr(5) : std::string_view();
}

std::vector<Rect> AdSafeAreas(float w, float h) {
    const float s = UiScale(w, h);
    const Rect screen{0, 0, w, h};
    std::vector<Rect> out;
    for (const char* a : {"top-centre", "bottom-centre"}) out.push_back(PlaceInside(screen, a, Vec3(320, 50, 0), s));
    for (const char* a : {"top-right", "bottom-right"}) out.push_back(PlaceInside(screen, a, Vec3(300, 250, 0), s));
    return out;
}

bool Overlaps(const Rect& a, const Rect& b) {
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Names need not be unique; the first match in layer order wins.
const UiNode* FindNode(const UiFrame& f, std::string_view name) {
    for (const UiNode& n : f.nodes)
        if (n.object->name == name) return &n;
    return nullptr;
}

bool Usable(const UiItem& it) {
    if (!it.reachable) return false;
    if (it.kind == UiItem::Kind::Button)
        return it.button && it.button->isActiveAndEnabled() && it.button->interactable;
    if (it.kind == UiItem::Kind::Slider)
        return it.slider && it.slider->isActiveAndEnabled() && it.slider->interactable;
    return false;
}

// Null means either that nothing was hit or that something blocked the pointer; callers cannot
// tell which.
const UiItem* HitTest(const UiFrame& f, float x, float y) {
    for (auto it = f.items.rbegin(); it != f.items.rend(); ++it) {
        if (!it->rect.Contains(x, y)) continue;
        switch (it->kind) {
            case UiItem::Kind::Button:
            case UiItem::Kind::Slider:
                // An unreachable control lets the pointer through, whereas a reachable but
                // non-interactable one stops it and yields null.
                if (!it->reachable) continue;
                return Usable(*it) ? &*it : nullptr;
            case UiItem::Kind::Image:
                // Nearly invisible images are passed through: colour alpha 0.1 under group alpha
                // 0.05 gives 0.005.
                if (!it->reachable || it->image->color.a * it->alpha <= 0.01f) continue;
                // A visible image ends the search even when no control is above it, so panels
                // shield what lies behind.
                return Bubble(f, *it);
            case UiItem::Kind::Text:
                if (!it->reachable) continue;
                // A text, unlike an image, blocks nothing when it has no usable control above it.
                if (const UiItem* b = Bubble(f, *it)) return b;
                continue;
        }
    }
    return nullptr;
}

}  // namespace tg::desktop
