// The game's UI components laid out on the window: every active Canvas tree becomes a flat list of
// items in draw order, with window rectangles, effective alpha and whether a pointer reaches them.
// No ImGui here: the drawing (UiDraw) and the pointer routing (UiInput) both read this list, and
// tests check placement and routing without a window.
//
// Placement: a UIRect's offset and size are pixels of a 1280 x 720 reference screen, scaled by
// sqrt((W / 1280) * (H / 720)) on a W x H window (wide and tall windows meet half way). The anchor
// names a point of the parent rect (a canvas's parent rect is the window); the widget's centre sits
// at that point moved by the offset (x right, y up): "top-left" with offset (90, -30) and size
// (140, 30) spans x 20..160 and y 15..45 below the parent's top-left corner. "stretch" fills the
// parent minus `size.x` margins left and right and `size.y` top and bottom. An object without a
// UIRect takes its parent's rect.
#pragma once
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

#include <string_view>
#include <vector>

namespace tg {
class World;
class GameObject;
class Component;
class Image;
class Text;
class Button;
class Slider;
}  // namespace tg

namespace tg::desktop {

inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // window points, y down
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    float cx() const { return x + w * 0.5f; }
    float cy() const { return y + h * 0.5f; }
};

// The anchor point as fractions of the parent rect (0,0 top-left); nullopt-like {-1,-1} for
// "stretch". Unknown names fall back to the centre.
Vec2 AnchorFraction(std::string_view anchor, bool* stretch = nullptr);
float UiScale(float windowW, float windowH);
Rect PlaceRect(const Rect& parent, std::string_view anchor, const Vec3& offset, const Vec3& size, float scale);
// A box of `size` reference pixels flush against the anchor's edges of `parent` (ads, overlays):
// "bottom-centre" sits on the bottom edge, centred; "top-right" in the corner.
Rect PlaceInside(const Rect& parent, std::string_view anchor, const Vec3& size, float scale, float margin = 0);

struct UiItem {
    enum class Kind { Image, Text, Button, Slider };
    Kind kind = Kind::Image;
    GameObject* object = nullptr;
    Image* image = nullptr;    // Kind::Image
    Text* text = nullptr;      // Kind::Text
    Button* button = nullptr;  // Kind::Button; also set on an Image item that is the button's own
    Slider* slider = nullptr;  // Kind::Slider
    Rect rect;
    float alpha = 1;          // CanvasGroup alphas multiplied down the tree
    bool reachable = true;    // CanvasGroups let pointers through (interactable, blocksRaycasts)
    // Button: it draws its own label as its caption (texts below it are its own, other content:
    // a count, a lock, a price).
    bool ownCaption = false;
    Rect captionRect;  // Button: the part of its rect its own texts (a timer, a count) leave for the caption
    // The icon its object's Image names with an "icon:NAME" sprite: drawn by the button's item, else
    // by the text's, else by the picture's own.
    std::string_view icon;
};

struct UiNode {
    GameObject* object = nullptr;
    Rect rect;
};

struct UiFrame {
    std::vector<UiItem> items;  // draw order: canvases by sortingOrder, then depth first
    std::vector<UiNode> nodes;  // every laid-out object, visual or not, in the same order
    float scale = 1;
    float width = 0, height = 0;
};

// The icon an Image names ("icon:pause" -> "pause"), or empty.
std::string_view IconOf(const Image* image);

void LayoutUi(World& world, float windowW, float windowH, UiFrame& out);

// Where the ads may show, reserved on every screen at every size: the banner strips (320 x 50, top
// and bottom centre) and the 300 x 250 rectangle in the right-hand corners. A panel centred on the
// window moves aside until it clears them (see LayoutUi); corner widgets are placed clear of them.
std::vector<Rect> AdSafeAreas(float windowW, float windowH);
bool Overlaps(const Rect& a, const Rect& b);
// The first laid-out object with that name (active in the hierarchy), or null.
const UiNode* FindNode(const UiFrame& frame, std::string_view name);

// What a pointer at (x, y) lands on, the topmost item first: a Button or Slider that can be used
// (active, interactable, reachable); an opaque Image or a disabled control stops the search
// (nullptr). Texts and fully transparent images let the pointer through.
const UiItem* HitTest(const UiFrame& frame, float x, float y);

// A control a player can use now: active in the hierarchy, enabled, interactable, its groups
// interactable.
bool Usable(const UiItem& item);

}  // namespace tg::desktop
