// Where a press of the mouse or a finger goes, in this order: a full-screen ad (which takes every
// press; only its close button and its card act), the ad placeholders, the on-screen driving buttons,
// the game's buttons and sliders, a panel's picture (which only stops the press), and otherwise a
// drag of the view (the pointer axes "Mouse X" / "Mouse Y" and `pointerDown` of the device facts,
// read by the camera behaviours). Every primary press is reported with the UI areas under it when
// it is the view's (Device::ReportPress), so a drag-area flag knows where a drag began.
//
// A button is clicked when the press is released over the button it started on and that button is
// still usable; a slider follows the pointer while held.
#pragma once
#include "frontend/desktop/AdsOverlay.h"
#include "frontend/desktop/Input.h"
#include "frontend/desktop/UiLayout.h"
#include "platform/engine/Component.h"

#include <cstdint>

namespace tg::adsdk {
class SimulatedAdNetwork;
}

namespace tg::desktop {

inline constexpr int64_t kMouse = -1;        // the mouse's "finger"
inline constexpr float kAxisPerPoint = 0.1f;  // pointer axes per point of motion

class PointerRouter {
   public:
    struct Context {
        const UiFrame& ui;
        const AdsOverlay& ads;
        adsdk::SimulatedAdNetwork& network;
        TouchControls* touch = nullptr;  // null while the driving buttons are hidden
    };
    void Down(const Context& c, float x, float y, int64_t finger);
    void Move(const Context& c, float x, float y, float dx, float dy, int64_t finger);
    // True when a game button was clicked (its operation has run; lay the UI out again).
    bool Up(const Context& c, float x, float y, int64_t finger);
    // Everything held is let go without acting (the window lost focus).
    void Cancel();

    const Component* hovered() const { return hovered_.get(); }
    const Component* held() const;  // the button or slider held down
    bool closeHovered() const { return closeHovered_; }
    bool dragging() const { return cameraDrag_; }

   private:
    Ref<Component> pressed_, slider_, hovered_;
    int64_t finger_ = kMouse;
    bool active_ = false;  // a press is being tracked
    bool onAd_ = false;
    AdsOverlay::Hit adPress_;
    bool closeHovered_ = false;
    bool cameraDrag_ = false;
};

}  // namespace tg::desktop
