#include "scenes/UiBuild.h"

namespace tg::scenes::ui {

namespace {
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
    c->AddComponent<tg::Canvas>()->sortingOrder = sortingOrder;
    Place(c, "stretch", {0, 0, 0}, {0, 0, 0});
    return c;
}

GameObject* Panel(World& w, GameObject* parent, const std::string& name, const std::string& anchor, Vec3 offset, Vec3 size,
                  Color color) {
    GameObject* o = w.CreateObject(name, parent);
    Place(o, anchor, offset, size);
    o->AddComponent<Image>()->color = color;
    return o;
}

Text* Label(World& w, GameObject* parent, const std::string& name, const std::string& text, const std::string& anchor, Vec3 offset,
            Vec3 size, int fontSize, Color color) {
    GameObject* o = w.CreateObject(name, parent);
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
    if (target) b->onClick.push_back({target, op, std::move(arg), false});
    return b;
}

Button* Dress(Button* b, Color role, const std::string& glyph) {
    if (!b) return b;
    if (auto* img = b->gameObject()->GetComponent<Image>()) img->color = role;
    if (!glyph.empty()) Icon(b->gameObject(), glyph);
    return b;
}

UIIcon* Icon(GameObject* o, const std::string& glyph, Color color) {
    UIIcon* i = o->GetComponent<UIIcon>();
    if (!i) i = o->AddComponent<UIIcon>();
    i->glyph = glyph;
    i->color = color;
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
