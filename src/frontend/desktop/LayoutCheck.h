// What a player meets on a drawn frame, checked: controls a pointer cannot reach at their centre,
// buttons with neither caption nor icon, texts spilling out of their box or the window or running
// into each other, controls outside the window. The checks work on a flat list of drawn things
// (LayoutScene) so they can be tried on made-up rectangles; Describe* builds that list from the
// window's laid-out UI, its ads and its font.
#pragma once
#include "frontend/desktop/UiLayout.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

struct ImFont;

namespace tg::desktop {

class AdsOverlay;
class TouchControls;

struct Drawn {
    enum class Kind { Control, Picture, Text, Ad };
    Kind kind = Kind::Picture;
    std::string path;    // the object's path, or the ad's title
    std::string what;    // "Button", "Slider", "Image", "Text", "label", "banner ad", ...
    Rect rect;           // its box
    int control = -1;    // the control (index in the list) that a press on it goes to; a control: itself
    bool blocks = true;  // stops a pointer here (a picture that can be seen, a control, an ad)
    bool usable = false;     // Control: a player can use it now
    bool button = false;     // Control: a button (sliders need no caption)
    bool visible = true;     // drawn so that a player sees it (not faded out, not an invisible hit area)
    bool captioned = false;  // Control: draws a caption or an icon of its own
    std::optional<Rect> ink; // Text: where its letters are
    bool icon = false;       // Text: it draws an icon too
};

struct LayoutScene {
    std::string screen;  // the scene's name and its open panels
    float width = 0, height = 0;
    bool fullscreenAd = false;  // a full-screen ad is up: it covers everything by design, nothing is checked
    std::vector<Drawn> items;   // draw order, the last on top
};

struct Finding {
    std::string key;      // the same fault on a later frame has the same key
    std::string message;  // one line: what, where, the rectangles, the screen
};

// The topmost thing at (x, y) that stops a pointer, or -1.
int TopAt(const LayoutScene& scene, float x, float y);
// Whether a press at (x, y) reaches control `index`; when not, `why` says what is there instead.
bool Reaches(const LayoutScene& scene, int index, float x, float y, std::string* why);
std::vector<Finding> CheckLayout(const LayoutScene& scene);

std::string RectText(const Rect& r);
std::string Describe(const Drawn& d);

// The window's frame as a layout scene. `font` measures texts as UiDraw writes them; `touch` is
// null while the driving buttons are hidden. `controlIndex` (optional) receives, for each UI item,
// its index in the scene's list (-1: none).
LayoutScene DescribeFrame(const UiFrame& ui, const AdsOverlay& ads, const TouchControls* touch, ImFont* font,
                          std::string screen, std::vector<int>* itemIndex = nullptr);

// Findings of a whole run, each distinct one once.
class LayoutReport {
   public:
    // The findings of this frame not seen before.
    std::vector<std::string> Add(const std::vector<Finding>& frame);
    size_t distinct() const { return seen_.size(); }

   private:
    std::set<std::string> seen_;
};

}  // namespace tg::desktop
