// A row of panels of which one is selected at a time: moving the selection (by one, wrapping, or to
// an index) colours the selected panel's image and eases the optional strip so that the selected
// panel comes to the centre.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <vector>

namespace tg {

class ScrollSnap : public Component {
    TG_COMPONENT(ScrollSnap)
   public:
    static void Describe(ClassBuilder<ScrollSnap>& c);

    std::vector<Ref<GameObject>> panels;   // in row order; each carries an Image
    Ref<GameObject> content;               // the strip that slides (its UIRect offset); may be empty
    Color selectedColor{1, 1, 1, 1};
    Color unselectedColor{0, 0, 0, 1};     // opaque black
    float spacing = 180.0f;                // px between panel centres on the strip
    float snapSpeed = 12.0f;               // 1/s: share of the remaining distance closed per second
    bool wrap = true;                      // past the last panel comes the first

    int selected() const { return selected_; }
    int panelCount() const { return static_cast<int>(panels.size()); }
    // The strip's current x offset in px (0 with the first panel in the centre).
    float stripOffset() const { return offset_; }

    // Start: before the first frame; colours the panels for the selection it starts with.
    void Start() override;
    // Update: every frame (real time, menus may run with the game paused); eases the strip.
    void Update() override;

    void NextPanel();
    void PreviousPanel();
    // Out-of-range indices wrap (or clamp without `wrap`); nothing happens without panels.
    void GoToPanel(int index);
    // Colours every panel for the current selection.
    void Refresh();

   private:
    int selected_ = 0;
    float offset_ = 0.0f;
};

}  // namespace tg
