// The helpers every scene builder lays its screens out with: rects, panels, texts, buttons in their
// roles, icons, bars.
#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <string>

namespace tg::scenes::ui {

// The screens' shared colours. Buttons come in three roles, each one colour everywhere.
inline constexpr Color kMenuPanel{0.07f, 0.09f, 0.14f, 0.96f};
inline constexpr Color kPrimary{0.16f, 0.64f, 0.3f, 1};    // play, confirm, next
inline constexpr Color kVideo{0.74f, 0.3f, 0.7f, 1};       // offers, most paid with a rewarded video
inline constexpr Color kSecondary{0.2f, 0.4f, 0.66f, 1};   // everything else: back, close, settings, driving
inline constexpr Color kGreen = kPrimary;
inline constexpr Color kGold{1, 0.8f, 0.1f, 1};
inline constexpr Color kMuted{0.74f, 0.79f, 0.88f, 1};     // captions beside numbers

// A canvas root object.
GameObject* Canvas(World& w, const std::string& name, int sortingOrder = 0);
// An object with a rect only (a container, or the place the front end draws something in).
GameObject* Widget(World& w, GameObject* parent, const std::string& name, const std::string& anchor, Vec3 offset, Vec3 size,
                   bool active = true);
// A rect filling its parent.
GameObject* Stretch(World& w, GameObject* parent, const std::string& name, bool active = true);
// A plain picture on an object.
Image* Backdrop(GameObject* o, const Color& c);
// A centred dialog with an opaque dark rounded backdrop and its title along the top; hidden until shown.
GameObject* TitledPanel(World& w, GameObject* parent, const std::string& name, const std::string& title, Vec3 size = Vec3(760, 460, 0),
                        bool active = false);
// A wait over everything else: the whole window dimmed, so nothing under it takes a click while it
// shows, and a card in the middle. The title and the texts added later are the panel's own children
// placed on the card. Hidden until shown.
GameObject* ModalPanel(World& w, GameObject* parent, const std::string& name, const std::string& title, Vec3 cardSize,
                       Color card = Color{0.05f, 0.07f, 0.12f, 1});
// A short note that leaves play alone: a strip along the top, under the top banner's place, where the
// screens keep titles and counts but no controls. Hidden until shown.
GameObject* Toast(World& w, GameObject* parent, const std::string& name, Color card, Vec3 size);
// Shows or hides what a helper built, returning it.
template <typename T>
T* Hidden(T* c, bool active) {
    if (c) c->gameObject()->SetActive(active);
    return c;
}
// An object with a rect and a background image (alpha 0 for an invisible container).
GameObject* Panel(World& w, GameObject* parent, const std::string& name, const std::string& anchor, Vec3 offset, Vec3 size,
                  Color color = {0, 0, 0, 0});
Text* Label(World& w, GameObject* parent, const std::string& name, const std::string& text, const std::string& anchor, Vec3 offset,
            Vec3 size, int fontSize = 24, Color color = {1, 1, 1, 1}, bool active = true);
// A button whose click calls `op` on `target` (with an optional fixed argument).
Button* MakeButton(World& w, GameObject* parent, const std::string& name, const std::string& label, const std::string& anchor,
                   Vec3 offset, Vec3 size, Component* target, const std::string& op, Arg arg = Arg::None(),
                   Color color = kSecondary);
// Gives a button its role's colour and, when named, an icon beside (or instead of) its caption.
Button* Dress(Button* b, Color role, const std::string& glyph = "");
// An icon ("icon:NAME" on the object's Image): on a button's face beside its caption, before an
// object's text, else alone in `color` (a new Image only takes `color`; a button face keeps its own).
Image* Icon(GameObject* o, const std::string& glyph, Color color = {1, 1, 1, 1});
// A horizontal bar drawn by fill amount, starting empty.
Image* Bar(World& w, GameObject* parent, const std::string& name, const std::string& anchor, Vec3 offset, Vec3 size,
           Color color = {0.2f, 0.8f, 0.3f, 1});

}  // namespace tg::scenes::ui
