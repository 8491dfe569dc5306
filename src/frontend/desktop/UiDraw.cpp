/*
 * Draws a laid-out UI frame into an ImGui draw list, and measures the same texts and icons without
 * drawing them. DrawUi takes the items in order, so later ones cover earlier ones, and chooses a
 * routine by kind. Captions pass through ButtonCaption or LayOutCaption, which share the room
 * between icon and text, and then LayOutText, which wraps and shrinks. The measuring functions go
 * the same way, so their boxes match what is drawn as long as both get the same scale and font.
 * SetIconFontLoaded has to be called before either, because an unknown icon changes the layout
 * too.
 */
#include "frontend/desktop/UiDraw.h"
#include "frontend/desktop/TextMatch.h"

#include "platform/engine/UI.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tg::desktop {
namespace {

// While this is false only the icons drawn from shapes count as known, and captions get the whole
// rect instead of leaving room for a missing glyph.
bool gIconFont = false;

// Fork Awesome codepoints by the names the game's screens use.
struct Glyph {
    std::string_view name;
    // Has to lie between 0x0800 and 0xFFFF: DrawIcon writes it as three UTF-8 bytes and
    // IconGlyphRange stores it in 16 bits.
    unsigned code;
};
// An entry added here also reaches the font atlas, through IconGlyphRange. Two names may share a
// code, as "volume" and "sound" do.
constexpr Glyph kGlyphs[] = {
    {"pause", 0xf04c},    {"settings", 0xf013}, {"indicator", 0xf07e}, {"wiper", 0xf043},   {"nitro", 0xf0e7},
    {"smoke", 0xf0c2},    {"reset", 0xf021},    {"spin", 0xf01e},      {"lock", 0xf023},    {"unlock", 0xf09c},
    {"video", 0xf03d},    {"gift", 0xf06b},     {"home", 0xf015},      {"replay", 0xf0e2},  {"next", 0xf051},
    {"play", 0xf04b},     {"close", 0xf00d},    {"check", 0xf00c},     {"star", 0xf005},    {"trophy", 0xf091},
    {"volume", 0xf028},   {"music", 0xf001},    {"taxi", 0xf1ba},      {"clock", 0xf017},   {"back", 0xf060},
    {"left", 0xf053},     {"right", 0xf054},    {"cart", 0xf07a},      {"gamepad", 0xf11b}, {"exit", 0xf011},
    {"shield", 0xf132},   {"sound", 0xf028},    {"skip", 0xf050},      {"horn", 0xf0a1},    {"hits", 0xf0e3},
    {"day", 0xf185},      {"night", 0xf186},    {"car", 0xf1b9},       {"wheel", 0xf1cd},   {"info", 0xf05a},
    {"ticket", 0xf145},   {"share", 0xf1e0},
};

// The name must match exactly, case included. The result points into the static table, or is null
// for an unknown name.
const Glyph* FindGlyph(std::string_view name) {
    for (const Glyph& g : kGlyphs)
        if (g.name == name) return &g;
    return nullptr;
}

// A coin: gold disc, darker rim, a bright notch, drawn so it needs no font.
void DrawCoin(ImDrawList* dl, float cx, float cy, float d, int alpha) {
    // `d` is the diameter, and every part is a share of it, so the coin looks alike at any size;
    // only the rim has a minimum of one pixel.
    const float r = d * 0.5f;
    dl->AddCircleFilled(ImVec2(cx, cy), r, IM_COL32(196, 134, 20, alpha), 24);
    dl->AddCircleFilled(ImVec2(cx, cy), r * 0.8f, IM_COL32(255, 205, 50, alpha), 24);
    dl->AddCircle(ImVec2(cx, cy), r * 0.55f, IM_COL32(214, 150, 24, alpha), 20, std::max(1.0f, d * 0.08f));
    dl->AddCircleFilled(ImVec2(cx - r * 0.32f, cy - r * 0.32f), r * 0.14f, IM_COL32(255, 245, 200, alpha), 10);
}

ImU32 Rgba(const Color& c, float alpha, float tint = 1.0f) {
    auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(ch(c.r * tint), ch(c.g * tint), ch(c.b * tint), ch(c.a * alpha));
}

// The Rec. 709 weights, in which green counts most: pure green gives 0.72 and pure red 0.21.
// DrawUi uses it to choose a dark or a white caption.
float Luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

bool Round(const Image& img) {
    return ContainsWord(img.sprite, "circle") || ContainsWord(img.sprite, "round") || ContainsWord(img.sprite, "knob") ||
           ContainsWord(img.sprite, "radial");
}

// How a control looks in its state, as a multiplier of its colour (the usual colour-tint states).
float TintFor(const Component* control, bool usable, const UiPointer& p) {
    // The order matters: a control that cannot be used looks dim wherever the pointer is. It
    // darkens only while the press is still over it; once the pointer is dragged off, the pressed
    // control is merely highlighted.
    if (!usable) return 0.62f;
    if (control == p.pressed && control == p.hovered) return 0.72f;
    if (control == p.hovered || control == p.pressed) return 1.12f;
    return 1.0f;
}

void DrawImage(ImDrawList* dl, const UiItem& it, float scale, float tint, float alpha) {
    const Image& img = *it.image;
    const Rect& r = it.rect;
    // A rect without area has nothing to show and would give radii of zero or less below.
    if (r.w <= 0 || r.h <= 0) return;
    ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
    // Tested before the other shapes, so a gauge shows its fill amount whether or not the image is
    // marked as filled.
    if (ContainsWord(img.sprite, "gauge")) {
        // A dial: a dark face, a three-quarter track from bottom left to bottom right, filled by amount.
        constexpr float pi = std::numbers::pi_v<float>;
        const ImVec2 c(r.cx(), r.cy());
        const float radius = std::min(r.w, r.h) * 0.5f, thick = radius * 0.16f;
        dl->AddCircleFilled(c, radius, Rgba({0.04f, 0.05f, 0.08f, 0.78f}, alpha), 40);
        // Screen y points down, so angles grow clockwise. The track starts at 135 degrees, bottom
        // left, and sweeps 270 over the top to bottom right; a fill of 0.5 ends at 270 degrees,
        // straight up.
        const float from = 0.75f * pi, span = 1.5f * pi;
        dl->PathArcTo(c, radius - thick, from, from + span, 40);
        dl->PathStroke(Rgba({1, 1, 1, 0.18f}, alpha), 0, thick);
        const float fill = img.fillAmount();
        // Below this the arc is too short to stroke as anything but a speck.
        if (fill > 0.002f) {
            dl->PathArcTo(c, radius - thick, from, from + span * fill, 40);
            dl->PathStroke(Rgba(img.color, alpha, tint), 0, thick);
        }
        // Seven ticks bound six equal parts, one every 45 degrees.
        for (int i = 0; i <= 6; ++i) {
            const float t = from + span * static_cast<float>(i) / 6.0f;
            const ImVec2 d(std::cos(t), std::sin(t));
            dl->AddLine(ImVec2(c.x + d.x * (radius - thick * 2.2f), c.y + d.y * (radius - thick * 2.2f)),
                        ImVec2(c.x + d.x * (radius - thick * 1.5f), c.y + d.y * (radius - thick * 1.5f)),
                        Rgba({1, 1, 1, 0.5f}, alpha), std::max(1.0f, scale * 1.5f));
        }
        return;
    }
    const bool round = Round(img);
    // The corner radius is at most a quarter of the shorter side, so a bar 12 pixels high gets 3
    // even at a large scale.
    const float rounding = round ? 0.0f : std::min(6.0f * scale, std::min(r.w, r.h) * 0.25f);
    if (!img.filled) {
        if (round) dl->AddCircleFilled(ImVec2(r.cx(), r.cy()), std::min(r.w, r.h) * 0.5f, Rgba(img.color, alpha, tint));
        else dl->AddRectFilled(a, b, Rgba(img.color, alpha, tint), rounding);
        return;
    }
    // A bar: a faint track, then the filled part.
    const float fill = img.fillAmount();
    if (round) {
        ImVec2 c(r.cx(), r.cy());
        float radius = std::min(r.w, r.h) * 0.5f;
        dl->AddCircleFilled(c, radius, Rgba(img.color, alpha * 0.25f, tint * 0.6f));
        if (fill > 0) {
            // The pie starts at twelve o'clock and grows clockwise: a fill of 0.25 ends pointing
            // right. The path begins at the centre, which makes it a wedge and not a segment.
            const float top = -std::numbers::pi_v<float> / 2;
            dl->PathLineTo(c);
            dl->PathArcTo(c, radius, top, top + fill * 2 * std::numbers::pi_v<float>, 48);
            dl->PathFillConvex(Rgba(img.color, alpha, tint));
        }
        return;
    }
    dl->AddRectFilled(a, b, Rgba(img.color, alpha * 0.25f, tint * 0.5f), rounding);
    // The fill grows from the left edge over the faint track. Nothing is drawn at zero, where the
    // rect would have no width.
    if (fill > 0) dl->AddRectFilled(a, ImVec2(r.x + r.w * fill, b.y), Rgba(img.color, alpha, tint), rounding);
}

// The stock look for a button whose object has no Image; DrawUi calls it for those alone.
void DrawButtonFace(ImDrawList* dl, const UiItem& it, float scale, float tint, float alpha) {
    const Rect& r = it.rect;
    Color face{0.10f, 0.45f, 0.62f, 0.95f};
    float rounding = std::min(8.0f * scale, r.h * 0.3f);
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), Rgba(face, alpha, tint), rounding);
    dl->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), Rgba({1, 1, 1, 0.35f}, alpha), rounding, 0, std::max(1.0f, scale));
}

void DrawSlider(ImDrawList* dl, const UiItem& it, float scale, float tint, float alpha) {
    const Slider& s = *it.slider;
    const Rect& r = it.rect;
    float range = s.maxValue - s.minValue;
    // Equal limits put the knob at the left instead of dividing by zero. Reversed limits work too:
    // from 10 to 0, a value of 8 gives 0.2.
    float t = range != 0 ? std::clamp((s.value() - s.minValue) / range, 0.0f, 1.0f) : 0.0f;
    float trackH = std::max(4.0f * scale, r.h * 0.3f);
    float knob = std::max(trackH, r.h * 0.45f);
    // The track is inset by the knob's radius at both ends, so the knob stays within the rect at
    // either limit. With a height of 40 at scale 1 the track is 12 thick and the knob's radius 18.
    float x0 = r.x + knob, x1 = r.x + r.w - knob, cy = r.cy();
    ImVec2 a(x0, cy - trackH / 2), b(x1, cy + trackH / 2);
    // The track lighter than any dialog card and rimmed, so it reads over dark panels and the city.
    const float line = std::max(1.0f, scale * 1.5f);
    dl->AddRectFilled(a, b, Rgba({0.36f, 0.41f, 0.52f, 1.0f}, alpha, tint), trackH / 2);
    dl->AddRect(a, b, Rgba({0.75f, 0.8f, 0.9f, 0.6f}, alpha), trackH / 2, 0, line);
    float kx = x0 + (x1 - x0) * t;
    // At the minimum there is no filled part, only the knob.
    if (kx > a.x) dl->AddRectFilled(a, ImVec2(kx, b.y), Rgba({0.25f, 0.7f, 1.0f, 1.0f}, alpha, tint), trackH / 2);
    // The knob: white with a dark edge and a ring of the fill's colour, wherever it stands.
    dl->AddCircleFilled(ImVec2(kx, cy + line), knob, Rgba({0, 0, 0, 0.35f}, alpha));
    dl->AddCircleFilled(ImVec2(kx, cy), knob, Rgba({0.97f, 0.97f, 0.97f, 1.0f}, alpha, tint));
    dl->AddCircle(ImVec2(kx, cy), knob - line, Rgba({0.25f, 0.7f, 1.0f, 1.0f}, alpha, tint), 0, line * 1.5f);
    dl->AddCircle(ImVec2(kx, cy), knob, Rgba({0.05f, 0.07f, 0.12f, 0.9f}, alpha), 0, line);
}

}  // namespace

void SetIconFontLoaded(bool loaded) { gIconFont = loaded; }

const unsigned short* IconGlyphRange() {
    // Only the icons the screens name: the whole block would triple the font atlas.
    static const std::vector<unsigned short> range = [] {
        // ImGui reads pairs of first and last code up to a zero, so each icon is a range of one.
        // The vector is static because the atlas keeps the pointer and reads it later, when it is
        // built.
        std::vector<unsigned short> r;
        for (const Glyph& g : kGlyphs) {
            r.push_back(static_cast<unsigned short>(g.code));
            r.push_back(static_cast<unsigned short>(g.code));
        }
        r.push_back(0);
        return r;
    }();
    return range.data();
}

// "coin" and "pointer" are drawn from shapes and need no font. The layout asks this before it
// reserves room, so it must agree with what DrawIcon can draw.
bool KnownIcon(std::string_view glyph) { return glyph == "coin" || glyph == "pointer" || (gIconFont && FindGlyph(glyph)); }

void DrawIcon(ImDrawList* dl, ImFont* font, std::string_view glyph, float cx, float cy, float size, unsigned colour) {
    // The coin has fixed colours and takes only the alpha from the caller's.
    const int alpha = static_cast<int>((colour >> IM_COL32_A_SHIFT) & 0xFF);
    if (glyph == "coin") {
        DrawCoin(dl, cx, cy, size, alpha);
        return;
    }
    if (glyph == "pointer") {
        // A wheel's pointer: a downward wedge with a light rim.
        const float h = size * 0.5f;
        const ImVec2 a(cx - h * 0.8f, cy - h), b(cx + h * 0.8f, cy - h), c(cx, cy + h);
        dl->AddTriangleFilled(a, b, c, colour);
        dl->AddTriangle(a, b, c, IM_COL32(255, 255, 255, alpha), std::max(1.5f, size * 0.06f));
        return;
    }
    const Glyph* g = FindGlyph(glyph);
    // An icon that cannot be drawn is left out without a sign.
    if (!g || !gIconFont || !font) return;
    // The code as three UTF-8 bytes and a terminator: 0xf04c becomes EF 81 8C.
    char utf8[4] = {static_cast<char>(0xE0 | (g->code >> 12)), static_cast<char>(0x80 | ((g->code >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (g->code & 0x3F)), 0};
    // Glyphs differ in width, so the measured extent is what centres the icon on (cx, cy).
    const ImVec2 ext = font->CalcTextSizeA(size, FLT_MAX, 0.0f, utf8, utf8 + 3);
    dl->AddText(font, size, ImVec2(cx - ext.x * 0.5f, cy - ext.y * 0.5f), colour, utf8, utf8 + 3);
}

// Looks for the word anywhere in the name, so "UpperLeft" and "MiddleLeft" both give Left. A name
// with neither word, an empty one included, is centred.
TextAlign ParseAlign(std::string_view a) {
    if (ContainsWord(a, "left")) return TextAlign::Left;
    if (ContainsWord(a, "right")) return TextAlign::Right;
    return TextAlign::Centre;
}

namespace {

// One laid-out line as a range of the caller's text. Nothing is copied, so that text has to
// outlive the block. Equal ends mean a blank line.
struct TextLine {
    const char* b;
    const char* e;
    float w;
};
// `size` is the font size after shrinking, which callers must draw with in place of the one they
// asked for; `top` is the y of the first line.
struct TextBlock {
    std::vector<TextLine> lines;
    float size = 0, lineH = 0, top = 0;
};

// Where the lines of a text block go: word-wrapped to the box, shrunk (down to about 9 px) while it
// spills far out of it or a single word is wider than the box.
TextBlock LayOutText(ImFont* font, float size, const Rect& r, std::string_view text) {
    TextBlock out;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Each try wraps the text afresh, because a smaller font fits more words on a line. The number
    // of tries is bounded, so awkward text cannot hold up a frame.
    for (int attempt = 0; attempt < 8; ++attempt) {
        out.lines.clear();
        // At least one font size wide, so that a very narrow box still has some room for a
        // character.
        const float wrap = std::max(r.w, size);
        // ImGui's wrapping takes the scale relative to the font's native size, not the size in
        // pixels.
        const float k = size / font->FontSize;
        const char* s = begin;
        float widest = 0;
        while (s < end) {
            const char* nl = std::find(s, end, '\n');
            const char* seg = s;
            while (seg < nl) {
                const char* brk = font->CalcWordWrapPositionA(k, seg, nl, wrap);
                // When not even one character fits, one byte is taken anyway; otherwise the loop
                // would stand still.
                if (brk == seg) brk = seg + 1;
                float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, seg, brk).x;
                // A wrapped line keeps its trailing space out of its width.
                const char* inkEnd = brk;
                while (inkEnd > seg && inkEnd[-1] == ' ') --inkEnd;
                if (inkEnd != brk) w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, seg, inkEnd).x;
                widest = std::max(widest, w);
                out.lines.push_back({seg, inkEnd, w});
                // Spaces at the break are dropped, or the next line would begin indented.
                seg = brk;
                while (seg < nl && (*seg == ' ')) ++seg;
            }
            // Keeps an empty line of the source: "a", two newlines and "b" give three lines, the
            // middle one blank. A newline at the very end adds none.
            if (nl == s) out.lines.push_back({s, s, 0});
            s = nl < end ? nl + 1 : end;
        }
        out.lineH = size * 1.15f;
        // A quarter too tall is accepted before shrinking. In a box 40 high at size 20, two lines
        // take 46 and stay; three take 69, over the limit of 50, and the next try uses 17.
        const bool tall = out.lines.size() * out.lineH > r.h * 1.25f;
        const bool wide = widest > r.w * 1.01f;
        if ((!tall && !wide) || size <= 9) break;
        // Text that is only too wide shrinks in proportion: 125 wide in a box of 100 takes size 20
        // to 16, but no step goes below 0.6 of the size. Text that is too tall goes down 15
        // percent at a time, since wrapping makes its height hard to foresee.
        size = wide && !tall ? std::max(9.0f, size * std::max(0.6f, r.w / widest)) : size * 0.85f;
    }
    out.size = size;
    // Centres the block in the box, so text that is still too tall spills equally above and below.
    // The last term puts half of the first line's extra spacing above its letters.
    out.top = r.y + (r.h - static_cast<float>(out.lines.size()) * out.lineH) * 0.5f + (out.lineH - size) * 0.5f;
    return out;
}

// Nothing is clamped: a line wider than the box spills to the right when left-aligned, to the left
// when right-aligned and to both sides when centred.
float LineX(const TextLine& l, const Rect& r, TextAlign align) {
    return align == TextAlign::Left ? r.x : align == TextAlign::Right ? r.x + r.w - l.w : r.cx() - l.w * 0.5f;
}

// Where a caption with an icon goes in `r`: one line with the icon before it, centred (or aligned)
// as one group; on a near-square button (`stack`) the icon above a smaller caption; a caption too
// long for one line wraps in the room beside the icon.
struct CaptionLayout {
    Rect text;
    float size = 0;
    TextAlign align = TextAlign::Centre;
    bool hasIcon = false;
    // The icon's centre and the side of its square; they mean nothing while hasIcon is false.
    float ix = 0, iy = 0, isz = 0;
};

CaptionLayout LayOutCaption(ImFont* font, float size, const Rect& r, std::string_view glyph, std::string_view text, TextAlign align,
                            bool stack) {
    CaptionLayout c;
    c.size = size;
    c.align = align;
    c.text = r;
    // Without an icon that can be drawn, the caption keeps the whole rect and the alignment asked
    // for.
    if (glyph.empty() || !KnownIcon(glyph)) return c;
    c.hasIcon = true;
    auto width = [&](float sz) { return text.empty() ? 0.0f : font->CalcTextSizeA(sz, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x; };
    // Both follow the text size: at 20 the icon is 23 wide and the gap 7. An icon without text
    // needs no gap.
    const float is = size * 1.15f, gap = text.empty() ? 0.0f : size * 0.35f;
    const float tw = width(size);
    // Only a caption without spaces is stacked, and only with enough height; one of several words
    // goes beside the icon, where it can wrap.
    stack = stack && !text.empty() && r.h >= size * 1.6f && text.find(' ') == std::string_view::npos;
    if (stack) {
        // The caption takes at most 0.3 of the height and shrinks to fit 0.92 of the width. In a
        // 60 by 60 rect, a caption 50 wide at size 20 gets size 18 under an icon of 26.4, and the
        // pair starts 6.9 from the top.
        const float ts = std::min(r.h * 0.3f, size * std::min(1.0f, r.w * 0.92f / std::max(1.0f, tw)));
        const float ic = r.h * 0.44f;
        const float top = r.y + (r.h - ic - ts * 1.1f) * 0.5f;
        c.ix = r.cx(), c.iy = top + ic * 0.5f, c.isz = ic;
        c.text = Rect{r.x, top + ic, r.w, ts * 1.1f};
        c.size = ts;
        c.align = TextAlign::Centre;
        return c;
    }
    // Too long for one line: the icon goes to the left edge and the text gets the rest to wrap in,
    // at least one pixel wide.
    if (is + gap + tw > r.w) {
        c.ix = r.x + is * 0.5f, c.iy = r.cy(), c.isz = is;
        c.text = Rect{r.x + is + gap, r.y, std::max(1.0f, r.w - is - gap), r.h};
        return c;
    }
    const float total = is + gap + tw;
    // Icon, gap and text are placed as one group. With 200 of room and a text 100 wide at size 20,
    // the group is 130 wide and starts 35 in when centred.
    const float x0 = align == TextAlign::Left ? r.x : align == TextAlign::Right ? r.x + r.w - total : r.cx() - total * 0.5f;
    c.ix = x0 + is * 0.5f, c.iy = r.cy(), c.isz = is;
    // Two spare pixels keep a rounding error from wrapping a caption that just fits. The group
    // already stands where the alignment wants it, so the text inside is simply left-aligned.
    c.text = Rect{x0 + is + gap, r.y, tw + 2, r.h};
    c.align = TextAlign::Left;
    return c;
}

// Gives the object's picture only if it stands for an icon, so that DrawUi can take the icon's
// colour from it; otherwise null.
const Image* IconImage(const UiItem& it) {
    const Image* i = it.object->GetComponent<Image>();
    return i && !IconOf(i).empty() ? i : nullptr;
}

// How a button writes its label and shows its icon (the part of its rect its own texts leave).
CaptionLayout ButtonCaption(const UiItem& it, float scale, ImFont* font) {
    // A caption rect without width means that no part was set aside, so the whole button is used.
    const Rect& room = it.captionRect.w > 0 ? it.captionRect : it.rect;
    const std::string_view label = it.ownCaption && it.button ? std::string_view(it.button->label) : std::string_view();
    if (!it.icon.empty() && KnownIcon(it.icon)) {
        if (label.empty()) {
            CaptionLayout c;
            c.hasIcon = true;
            // With no label of its own to write, the button centres the icon on its whole rect,
            // not on the caption's part.
            c.ix = it.rect.cx(), c.iy = it.rect.cy(), c.isz = std::min(it.rect.w, it.rect.h) * 0.55f;
            return c;
        }
        const Rect inner{room.x + 6 * scale, room.y, room.w - 12 * scale, room.h};
        // A room less than twice as wide as high counts as near-square and asks for the icon above
        // the caption.
        return LayOutCaption(font, std::min(24.0f * scale, room.h * 0.42f), inner, it.icon, label, TextAlign::Centre, room.w < room.h * 2.0f);
    }
    CaptionLayout c;
    c.text = Rect{room.x + 4 * scale, room.y, room.w - 8 * scale, room.h};
    c.size = std::min(26.0f * scale, room.h * 0.5f);
    return c;
}

// A prize wheel: coloured sectors, one around each of its labels (the wheel's texts, which turn with
// it), split half way between neighbours, a rim and spokes.
void DrawSectors(ImDrawList* dl, const UiFrame& f, const UiItem& wheel) {
    constexpr float pi = std::numbers::pi_v<float>;
    const ImVec2 c(wheel.rect.cx(), wheel.rect.cy());
    const float radius = std::min(wheel.rect.w, wheel.rect.h) * 0.5f;
    // The labels' directions are read from where they stand in this frame, so the sectors turn
    // with them without the wheel's angle being known.
    std::vector<float> angles;
    for (const UiItem& t : f.items)
        if (t.kind == UiItem::Kind::Text && t.object->parent() == wheel.object)
            angles.push_back(std::atan2(t.rect.cy() - c.y, t.rect.cx() - c.x));
    const float a = wheel.alpha;
    dl->AddCircleFilled(c, radius, Rgba(wheel.image->color, a), 64);
    // A boundary needs two neighbours; with fewer labels the wheel stays a plain disc.
    if (angles.size() >= 2) {
        std::sort(angles.begin(), angles.end());
        static constexpr Color kSector[] = {{0.93f, 0.3f, 0.25f, 1}, {0.98f, 0.72f, 0.15f, 1}, {0.2f, 0.68f, 0.36f, 1},
                                            {0.2f, 0.5f, 0.9f, 1},   {0.66f, 0.33f, 0.8f, 1},  {0.98f, 0.5f, 0.2f, 1},
                                            {0.1f, 0.7f, 0.75f, 1},  {0.9f, 0.35f, 0.6f, 1}};
        const size_t n = angles.size();
        for (size_t i = 0; i < n; ++i) {
            // The neighbours of the first and last label lie across the seam, a full turn away.
            // For labels at -90, 0, 90 and 180 degrees, the first sector's previous one counts as
            // -180, so it runs from -135 to -45.
            const float prev = i == 0 ? angles[n - 1] - 2 * pi : angles[i - 1];
            const float next = i + 1 == n ? angles[0] + 2 * pi : angles[i + 1];
            const float from = (prev + angles[i]) * 0.5f, to = (angles[i] + next) * 0.5f;
            dl->PathLineTo(c);
            dl->PathArcTo(c, radius * 0.96f, from, to, 24);
            // The colours repeat after eight sectors.
            dl->PathFillConvex(Rgba(kSector[i % std::size(kSector)], a));
            const ImVec2 d(std::cos(from), std::sin(from));
            dl->AddLine(c, ImVec2(c.x + d.x * radius * 0.96f, c.y + d.y * radius * 0.96f), Rgba({1, 1, 1, 0.85f}, a),
                        std::max(1.5f, radius * 0.012f));
        }
    }
    dl->AddCircle(c, radius * 0.98f, Rgba({1, 1, 1, 0.9f}, a), 64, std::max(2.0f, radius * 0.04f));
    for (int k = 0; k < 24; ++k) {  // rim lights
        const float t = 2 * pi * static_cast<float>(k) / 24.0f;
        dl->AddCircleFilled(ImVec2(c.x + std::cos(t) * radius * 0.98f, c.y + std::sin(t) * radius * 0.98f), std::max(1.5f, radius * 0.022f),
                            Rgba({1, 0.95f, 0.7f, 1}, a), 8);
    }
}

}  // namespace

// Drawing and measuring share this test, so a label is measured exactly when it would be drawn.
bool DrawsButtonLabel(const UiItem& it) { return it.kind == UiItem::Kind::Button && it.button && it.ownCaption && !it.button->label.empty(); }

float ButtonLabelSize(const UiItem& it, float scale) {
    const Rect& room = it.captionRect.w > 0 ? it.captionRect : it.rect;
    // The size asked for before any shrinking. It repeats the rule for a button without an icon in
    // ButtonCaption, and the two have to change together.
    return std::min(26.0f * scale, room.h * 0.5f);
}

std::optional<Rect> MeasureTextBlock(ImFont* font, float size, const Rect& r, std::string_view text, TextAlign align) {
    // The same conditions under which DrawTextBlock draws nothing.
    if (text.empty() || r.w <= 1 || size <= 1) return std::nullopt;
    TextBlock tb = LayOutText(font, size, r, text);
    float x0 = FLT_MAX, x1 = -FLT_MAX;
    for (const TextLine& l : tb.lines) {
        // A blank line has no ink and does not widen the box, though it still counts in the height
        // below.
        if (l.b == l.e) continue;
        float x = LineX(l, r, align);
        x0 = std::min(x0, x), x1 = std::max(x1, x + l.w);
    }
    if (x0 > x1) return std::nullopt;  // only blank lines
    // The last line adds its letters' size and not a full line step: three lines at size 20 are 2
    // x 23 + 20 = 66 high.
    float y0 = tb.top, y1 = tb.top + (static_cast<float>(tb.lines.size()) - 1) * tb.lineH + tb.size;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

std::optional<Rect> MeasureButtonLabel(const UiItem& it, float scale, ImFont* font) {
    if (!DrawsButtonLabel(it) || !font) return std::nullopt;
    // The same layout call as in DrawUi, so the box measured is the label as drawn, room for the
    // icon included.
    const CaptionLayout c = ButtonCaption(it, scale, font);
    return MeasureTextBlock(font, c.size, c.text, it.button->label, c.align);
}

std::optional<Rect> ButtonIconRect(const UiItem& it, float scale, ImFont* font) {
    if (it.kind != UiItem::Kind::Button || it.icon.empty() || !KnownIcon(it.icon) || !font) return std::nullopt;
    const CaptionLayout c = ButtonCaption(it, scale, font);
    // The layout holds the icon's centre; a Rect wants the top left corner.
    return Rect{c.ix - c.isz * 0.5f, c.iy - c.isz * 0.5f, c.isz, c.isz};
}

void DrawTextBlock(ImDrawList* dl, ImFont* font, float size, const Rect& r, std::string_view text, unsigned colour,
                   TextAlign align, bool shadow) {
    if (text.empty() || r.w <= 1 || size <= 1) return;
    TextBlock tb = LayOutText(font, size, r, text);
    // From here on the shrunk size counts, for the letters and for the shadow's offset.
    size = tb.size;
    float y = tb.top;
    const ImU32 shadowCol = IM_COL32(0, 0, 0, ((colour >> IM_COL32_A_SHIFT) & 0xFF) / 2);
    const float lum = static_cast<float>((colour >> IM_COL32_R_SHIFT) & 0xFF) + static_cast<float>((colour >> IM_COL32_G_SHIFT) & 0xFF) +
                      static_cast<float>((colour >> IM_COL32_B_SHIFT) & 0xFF);
    // Only light text gets a shadow: the three channels have to average more than 150, since a
    // dark shadow would blur dark letters.
    shadow = shadow && lum > 3 * 150;
    for (const TextLine& l : tb.lines) {
        float x = LineX(l, r, align);
        if (l.b != l.e) {
            if (shadow) {
                // The shadow falls a 22nd of the text size down and right, 2 pixels at 44, and
                // never less than one.
                float d = std::max(1.0f, size / 22.0f);
                dl->AddText(font, size, ImVec2(x + d, y + d), shadowCol, l.b, l.e);
            }
            dl->AddText(font, size, ImVec2(x, y), colour, l.b, l.e);
        }
        // Outside the test above, so blank lines take up their height too.
        y += tb.lineH;
    }
}

void DrawUi(const UiFrame& f, ImDrawList* dl, ImFont* font, const UiPointer& p, const GameObject* mapHost) {
    for (const UiItem& it : f.items) {
        if (it.alpha <= 0.001f) continue;
        switch (it.kind) {
            case UiItem::Kind::Image: {
                // Checked first, because the map's image gets a border alone: filling it would
                // cover what is already drawn inside.
                if (it.object == mapHost) {
                    const Rect& r = it.rect;
                    dl->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(255, 255, 255, static_cast<int>(170 * it.alpha)),
                                6 * f.scale, 0, std::max(1.5f, 3 * f.scale));
                    break;
                }
                // A picture that also serves as a button's face is not treated as a bare icon and
                // goes on to be drawn below.
                if (!IconOf(it.image).empty() && !it.button) {
                    // An icon picture: the glyph alone, or nothing when its text draws it.
                    if (!it.icon.empty())
                        DrawIcon(dl, font, it.icon, it.rect.cx(), it.rect.cy(), std::min(it.rect.w, it.rect.h) * 0.8f,
                                 Rgba(it.image->color, it.alpha));
                    break;
                }
                if (ContainsWord(it.image->sprite, "sectors")) {
                    DrawSectors(dl, f, it);
                    break;
                }
                float tint = 1.0f;
                if (it.button) {
                    // The button's own picture shows its state.
                    UiItem probe = it;
                    // The copy is marked as a button so that Usable judges the picture as the
                    // control it belongs to; the frame's own item stays unchanged.
                    probe.kind = UiItem::Kind::Button;
                    tint = TintFor(it.button, Usable(probe), p);
                }
                DrawImage(dl, it, f.scale, tint, it.alpha);
                break;
            }
            case UiItem::Kind::Button: {
                const Image* face = it.object->GetComponent<Image>();
                const bool usable = Usable(it);
                float tint = TintFor(it.button, usable, p);
                // A button with an Image has its face drawn, with the same tint, as an image item;
                // here only the caption and the outline are added to it.
                if (!face) DrawButtonFace(dl, it, f.scale, tint, it.alpha);
                // Dark caption on a light face, white on a dark one; faded when it cannot be used.
                const bool light = face && Luminance(face->color) > 0.6f;
                Color c = light ? Color{0.08f, 0.08f, 0.1f, 1} : Color{1, 1, 1, 1};
                // The caption fades through its alpha while the face darkens through the tint, so
                // a disabled button shows in both.
                const unsigned colour = Rgba(c, it.alpha * (usable ? 1.0f : 0.55f));
                const CaptionLayout cap = ButtonCaption(it, f.scale, font);
                if (cap.hasIcon) DrawIcon(dl, font, it.icon, cap.ix, cap.iy, cap.isz, colour);
                if (DrawsButtonLabel(it)) DrawTextBlock(dl, font, cap.size, cap.text, it.button->label, colour, cap.align, !light);
                if (it.button == p.hovered && usable) {
                    float rounding = std::min(8.0f * f.scale, it.rect.h * 0.3f);
                    // One pixel outside the rect, so that the outline frames the face instead of
                    // covering its edge.
                    dl->AddRect(ImVec2(it.rect.x - 1, it.rect.y - 1), ImVec2(it.rect.x + it.rect.w + 1, it.rect.y + it.rect.h + 1),
                                IM_COL32(255, 255, 255, static_cast<int>(150 * it.alpha)), rounding, 0, std::max(1.5f, 2 * f.scale));
                }
                break;
            }
            case UiItem::Kind::Slider: {
                UiItem probe = it;
                DrawSlider(dl, it, f.scale, TintFor(it.slider, Usable(probe), p), it.alpha);
                break;
            }
            case UiItem::Kind::Text: {
                const Text& t = *it.text;
                // A font size of zero or less counts as 1 before scaling.
                const float size = static_cast<float>(std::max(1, t.fontSize)) * f.scale;
                // Texts are never stacked: the icon goes before the words, as the last argument
                // says.
                const CaptionLayout cap = LayOutCaption(font, size, it.rect, it.icon, t.text, ParseAlign(t.alignment), false);
                if (cap.hasIcon) {
                    const Image* icon = IconImage(it);
                    // The icon keeps its picture's colour where there is one, and otherwise takes
                    // the text's.
                    DrawIcon(dl, font, it.icon, cap.ix, cap.iy, cap.isz, Rgba(icon ? icon->color : t.color, it.alpha));
                }
                DrawTextBlock(dl, font, cap.size, cap.text, t.text, Rgba(t.color, it.alpha), cap.align);
                break;
            }
        }
    }
}

// Repeats the size and the layout call of DrawUi's text case, and must change with it for the
// result to match the screen. An item that is not a text, or a missing font, gives an empty
// result; a text of blank lines alone can still have an icon but has no ink.
MeasuredText MeasureText(const UiItem& it, float scale, ImFont* font) {
    MeasuredText m;
    if (it.kind != UiItem::Kind::Text || !it.text || !font) return m;
    const Text& t = *it.text;
    const float size = static_cast<float>(std::max(1, t.fontSize)) * scale;
    const CaptionLayout cap = LayOutCaption(font, size, it.rect, it.icon, t.text, ParseAlign(t.alignment), false);
    m.ink = MeasureTextBlock(font, cap.size, cap.text, t.text, cap.align);
    if (cap.hasIcon) m.icon = Rect{cap.ix - cap.isz * 0.5f, cap.iy - cap.isz * 0.5f, cap.isz, cap.isz};
    return m;
}

}  // namespace tg::desktop
