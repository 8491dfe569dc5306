/*
 * Builds interface objects in one pattern: create a named object, give it a rect through Place,
 * then add the Image, Text or Button that makes it visible. Larger pieces are put together from
 * smaller ones, so a modal panel is a Stretch, a Backdrop, a card Widget and a Label. Some helpers
 * return the object and others the component just added, whichever the caller goes on to set up.
 */
#include "scenes/UiBuild.h"

namespace tg::scenes::ui {

namespace {
// The offset runs from the anchor to the rect's centre, with y upwards, so anything hung from the
// top needs a negative y. It adds a new UIRect on each call, so call it once per object.
UIRect* Place(GameObject* o, const std::string& anchor, Vec3 offset, Vec3 size) {
    auto* r = o->AddComponent<UIRect>();
    r->anchor = anchor;
    r->offset = offset;
    r->size = size;
    return r;
}
}  // namespace

GameObject* Canvas(World& w, const std::string& name, int sortingOrder) {
    GameObject* c = w.CreateObject(name);
    // The tg:: is needed because inside this namespace plain Canvas names this function, which
    // hides the component type.
    c->AddComponent<tg::Canvas>()->sortingOrder = sortingOrder;
    Place(c, "stretch", {0, 0, 0}, {0, 0, 0});
    return c;
}

GameObject* Widget(World& w, GameObject* parent, const std::string& name, const std::string& anchor, Vec3 offset, Vec3 size, bool active) {
    GameObject* o = w.CreateObject(name, parent);
    if (!active) o->SetActive(false);
    Place(o, anchor, offset, size);
    return o;
}

GameObject* Stretch(World& w, GameObject* parent, const std::string& name, bool active) {
    return Widget(w, parent, name, "stretch", Vec3(0), Vec3(0), active);
}

// Adds an Image without looking for an existing one, unlike Icon, which reuses it.
Image* Backdrop(GameObject* o, const Color& c) {
    auto* i = o->AddComponent<Image>();
    i->color = c;
    return i;
}

GameObject* TitledPanel(World& w, GameObject* parent, const std::string& name, const std::string& title, Vec3 size, bool active) {
    GameObject* p = Widget(w, parent, name, "centre", Vec3(0), size, active);
    Backdrop(p, Color{0.05f, 0.07f, 0.12f, 1});  // opaque: the moving city must not show through a dialog
    // 40 narrower than the panel, a margin of 20 a side: a 760 wide panel gets a 720 wide title.
    if (!title.empty()) Label(w, p, "Title", title, "top-centre", Vec3(0, -40, 0), Vec3(size.x - 40, 50, 0), 34);
    return p;
}

// Returns the dimming layer, not the card, so children added later are placed from the centre of
// the whole window.
GameObject* ModalPanel(World& w, GameObject* parent, const std::string& name, const std::string& title, Vec3 cardSize, Color card) {
    GameObject* p = Stretch(w, parent, name, false);
    Backdrop(p, Color{0, 0, 0, 0.5f});
    Backdrop(Widget(w, p, "Card", "centre", Vec3(0), cardSize), card);
    // The title is the card's sibling, so its height is worked out from the centre: on a 460 high
    // card it sits at 230 - 40 = 190.
    if (!title.empty())
        Label(w, p, "Title", title, "centre", Vec3(0, cardSize.y * 0.5f - 40, 0), Vec3(cardSize.x - 40, 50, 0), 34);
    return p;
}

GameObject* Toast(World& w, GameObject* parent, const std::string& name, Color card, Vec3 size) {
    // 56 from the top clears the 50-high top banner.
    GameObject* p = Widget(w, parent, name, "top-centre", Vec3(0, -56 - size.y * 0.5f, 0), size, false);
    Backdrop(p, card);
    return p;
}

GameObject* Panel(World& w, GameObject* parent, const std::string& name, const std::string& anchor, Vec3 offset, Vec3 size,
                  Color color) {
    GameObject* o = w.CreateObject(name, parent);
    Place(o, anchor, offset, size);
    o->AddComponent<Image>()->color = color;
    return o;
}

Text* Label(World& w, GameObject* parent, const std::string& name, const std::string& text, const std::string& anchor, Vec3 offset,
            Vec3 size, int fontSize, Color color, bool active) {
    GameObject* o = w.CreateObject(name, parent);
    if (!active) o->SetActive(false);
    Place(o, anchor, offset, size);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

Button* MakeButton(World& w, GameObject* parent, const std::string& name, const std::string& label, const std::string& anchor,
                   Vec3 offset, Vec3 size, Component* target, const std::string& op, Arg arg, Color color) {
    GameObject* o = w.CreateObject(name, parent);
    Place(o, anchor, offset, size);
    o->AddComponent<Image>()->color = color;
    auto* b = o->AddComponent<Button>();
    b->label = label;
    // With a null target the click list stays empty and op is ignored; the caller can then add a
    // binding to a component it creates on the button itself.
    if (target) b->onClick.push_back({target, op, std::move(arg), false});
    return b;
}

// Replaces whatever colour MakeButton was given. A null button is passed straight back, so calls
// can be nested.
Button* Dress(Button* b, Color role, const std::string& glyph) {
    if (!b) return b;
    if (auto* img = b->gameObject()->GetComponent<Image>()) img->color = role;
    if (!glyph.empty()) Icon(b->gameObject(), glyph);
    return b;
}

Image* Icon(GameObject* o, const std::string& glyph, Color color) {
    Image* i = o->GetComponent<Image>();
    // Only a new Image takes the colour, so a dressed button keeps its role's colour when it gets
    // an icon.
    if (!i) {
        i = o->AddComponent<Image>();
        i->color = color;
    }
    i->sprite = "icon:" + glyph;
    return i;
}

Image* Bar(World& w, GameObject* parent, const std::string& name, const std::string& anchor, Vec3 offset, Vec3 size, Color color) {
    GameObject* o = w.CreateObject(name, parent);
    Place(o, anchor, offset, size);
    auto* i = o->AddComponent<Image>();
    i->color = color;
    i->filled = true;
    i->SetFillAmount(0.0f);
    return i;
}

}  // namespace tg::scenes::ui
