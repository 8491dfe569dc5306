// Draws the laid-out UI with Dear ImGui's draw lists: panels (Images: colour, sprite shape, fill
// bars), texts, buttons with hover and pressed states, sliders.
#pragma once
#include "frontend/desktop/UiLayout.h"

#include <optional>
#include <string_view>

struct ImDrawList;
struct ImFont;

namespace tg::desktop {

struct UiPointer {
    const Component* hovered = nullptr;  // the control under the pointer
    const Component* pressed = nullptr;  // the control held down
};

// `mapHost`: the object the minimap is drawn in; its own picture becomes a frame so the map shows.
void DrawUi(const UiFrame& frame, ImDrawList* list, ImFont* font, const UiPointer& pointer,
            const GameObject* mapHost = nullptr);

// The icon set's glyphs come from an icon font merged into the UI font; without it the icons that
// are not drawn as shapes are left out (captions still show).
void SetIconFontLoaded(bool loaded);
// The codepoints the icon font must provide (a zero-terminated ImGui glyph range).
const unsigned short* IconGlyphRange();
// Whether the icon set knows `glyph` (so a button showing only that icon is not blank).
bool KnownIcon(std::string_view glyph);
void DrawIcon(ImDrawList* list, ImFont* font, std::string_view glyph, float cx, float cy, float size, unsigned colour);

enum class TextAlign { Left, Centre, Right };
TextAlign ParseAlign(std::string_view alignment);

// Word-wrapped text inside `rect`, each line aligned, the block centred vertically and shrunk until
// it fits. A soft shadow keeps light text readable over the 3D view.
void DrawTextBlock(ImDrawList* list, ImFont* font, float size, const Rect& rect, std::string_view text,
                   unsigned colour, TextAlign align, bool shadow = true);
// A button item whose own label DrawUi writes on it, and the size it would have without an icon.
bool DrawsButtonLabel(const UiItem& item);
float ButtonLabelSize(const UiItem& item, float scale);
// Where DrawTextBlock puts the ink of that text (the lines' extent), or nullopt when it draws none.
std::optional<Rect> MeasureTextBlock(ImFont* font, float size, const Rect& rect, std::string_view text, TextAlign align);
// The ink of exactly what DrawUi writes as a button's label (beside its icon, clear of its own
// texts), and where it draws the button's icon.
std::optional<Rect> MeasureButtonLabel(const UiItem& item, float scale, ImFont* font);
std::optional<Rect> ButtonIconRect(const UiItem& item, float scale, ImFont* font);
// A text item as DrawUi writes it: its ink and, when it has one, its icon.
struct MeasuredText {
    std::optional<Rect> ink;
    std::optional<Rect> icon;
};
MeasuredText MeasureText(const UiItem& item, float scale, ImFont* font);

}  // namespace tg::desktop
