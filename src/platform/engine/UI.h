// The UI model: only the state the game uses and a front end draws. "Show" and "hide" are
// activation of the objects that carry these components.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <string>
#include <vector>

namespace tg {

// Where a widget sits: an anchor on its parent rect (the screen for a canvas root), an offset and a
// size, in pixels of a 1280 x 720 reference screen.
class UIRect : public Component {
    TG_COMPONENT(UIRect)
    static void Describe(ClassBuilder<UIRect>& c) {
        c.Field("anchor", &UIRect::anchor);
        c.Field("offset", &UIRect::offset);
        c.Field("size", &UIRect::size);
    }
    // "top-left", "top-centre", "top-right", "middle-left", "centre", "middle-right",
    // "bottom-left", "bottom-centre", "bottom-right", "stretch".
    std::string anchor = "centre";
    Vec3 offset{0, 0, 0};     // x right, y up; z unused
    Vec3 size{100, 40, 0};    // width, height; for "stretch": margins
};

// The root of a screen-space UI tree.
class Canvas : public Component {
    TG_COMPONENT(Canvas)
    static void Describe(ClassBuilder<Canvas>& c) { c.Field("sortingOrder", &Canvas::sortingOrder); }
    int sortingOrder = 0;
    // A canvas inside another canvas's tree draws with that tree unless it sorts on its own: then it
    // is a layer at its own sortingOrder (placed in its parent's rect), e.g. a panel the game keeps
    // shown that must sit under a later screen.
    bool overrideSorting = false;
};

class CanvasGroup : public Component {
    TG_COMPONENT(CanvasGroup)
    static void Describe(ClassBuilder<CanvasGroup>& c) {
        c.Field("alpha", &CanvasGroup::alpha);
        c.Field("interactable", &CanvasGroup::interactable);
    }
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class Text : public Component {
    TG_COMPONENT(Text)
    static void Describe(ClassBuilder<Text>& c) {
        c.Field("text", &Text::text);
        c.Field("color", &Text::color);
        c.Field("fontSize", &Text::fontSize);
    }
    std::string text;
    Color color{1, 1, 1, 1};
    int fontSize = 24;
    std::string alignment = "centre";
};

class Image : public Component {
    TG_COMPONENT(Image)
    static void Describe(ClassBuilder<Image>& c);
    Color color{1, 1, 1, 1};
    std::string sprite;
    bool filled = false;  // drawn as a bar by fill amount
    float fillAmount() const { return fill_; }
    // Clamped to 0..1 like the engine the game was written for.
    void SetFillAmount(float f);

   private:
    float fill_ = 1.0f;
};

// A binding set in scene data: an operation of a component, called by name.
struct UIBinding {
    Ref<Component> target;
    std::string op;
    Arg arg;               // for a fixed argument
    bool passValue = false;  // sliders: pass the new value as a float
    void Call(float value = 0.0f) const;
};

class Button : public Component {
    TG_COMPONENT(Button)
    static void Describe(ClassBuilder<Button>& c) {
        c.Field("interactable", &Button::interactable);
        c.Op("Press", &Button::Press);
    }
    bool interactable = true;
    std::vector<UIBinding> onClick;
    std::vector<Callback> listeners;  // added by code
    std::string label;                // drawn when the button has no Text child
    // What a player's click does (the scenario runner checks activity and interactable first).
    void Press();
    void AddListener(Component* owner, std::function<void()> fn) { listeners.emplace_back(owner, std::move(fn)); }
    void RemoveAllListeners() { listeners.clear(); }
    int pressCount = 0;
};

class Slider : public Component {
    TG_COMPONENT(Slider)
    static void Describe(ClassBuilder<Slider>& c);
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<UIBinding> onValueChanged;
    std::vector<std::pair<Ref<Component>, std::function<void(float)>>> listeners;
    float value() const { return value_; }
    // Sets the value as code does: clamped, and the change bindings fire when it changes.
    void SetValue(float v);
    // Sets without firing (the engine's SetValueWithoutNotify).
    void SetValueWithoutNotify(float v);
    void AddListener(Component* owner, std::function<void(float)> fn) { listeners.emplace_back(Ref<Component>(owner), std::move(fn)); }

   private:
    float Clamp(float v) const;
    float value_ = 0.0f;
};

// Toggle-free and input-free by design: the game needs neither.
void RegisterUIClasses();

}  // namespace tg
