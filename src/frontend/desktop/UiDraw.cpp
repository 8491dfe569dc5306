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

ImU32 Rgba(const Color& c, float alpha, float tint = 1.0f) {
    auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(ch(c.r * tint), ch(c.g * tint), ch(c.b * tint), ch(c.a * alpha));
}

float Luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

bool Round(const Image& img) {
    return ContainsWord(img.sprite, "circle") || ContainsWord(img.sprite, "round") || ContainsWord(img.sprite, "knob") ||
           ContainsWord(img.sprite, "radial");
}

// How a control looks in its state, as a multiplier of its colour (the usual colour-tint states).
float TintFor(const Component* control, bool usable, const UiPointer& p) {
    if (!usable) return 0.62f;
    if (control == p.pressed && control == p.hovered) return 0.72f;
    if (control == p.hovered || control == p.pressed) return 1.12f;
    return 1.0f;
}

void DrawImage(ImDrawList* dl, const UiItem& it, float scale, float tint, float alpha) {
    const Image& img = *it.image;
    const Rect& r = it.rect;
    if (r.w <= 0 || r.h <= 0) return;
    ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
    const bool round = Round(img);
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
            const float top = -std::numbers::pi_v<float> / 2;
            dl->PathLineTo(c);
            dl->PathArcTo(c, radius, top, top + fill * 2 * std::numbers::pi_v<float>, 48);
            dl->PathFillConvex(Rgba(img.color, alpha, tint));
        }
        return;
    }
    dl->AddRectFilled(a, b, Rgba(img.color, alpha * 0.25f, tint * 0.5f), rounding);
    if (fill > 0) dl->AddRectFilled(a, ImVec2(r.x + r.w * fill, b.y), Rgba(img.color, alpha, tint), rounding);
}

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
    float t = range != 0 ? std::clamp((s.value() - s.minValue) / range, 0.0f, 1.0f) : 0.0f;
    float trackH = std::max(4.0f * scale, r.h * 0.3f);
    float knob = std::max(trackH, r.h * 0.45f);
    float x0 = r.x + knob, x1 = r.x + r.w - knob, cy = r.cy();
    ImVec2 a(x0, cy - trackH / 2), b(x1, cy + trackH / 2);
    dl->AddRectFilled(a, b, Rgba({0.1f, 0.1f, 0.12f, 0.8f}, alpha), trackH / 2);
    float kx = x0 + (x1 - x0) * t;
    dl->AddRectFilled(a, ImVec2(kx, b.y), Rgba({0.25f, 0.7f, 1.0f, 1.0f}, alpha, tint), trackH / 2);
    dl->AddCircleFilled(ImVec2(kx, cy), knob, Rgba({0.95f, 0.95f, 0.95f, 1.0f}, alpha, tint));
}

}  // namespace

TextAlign ParseAlign(std::string_view a) {
    if (ContainsWord(a, "left")) return TextAlign::Left;
    if (ContainsWord(a, "right")) return TextAlign::Right;
    return TextAlign::Centre;
}

namespace {

struct TextLine {
    const char* b;
    const char* e;
    float w;
};
struct TextBlock {
    std::vector<TextLine> lines;
    float size = 0, lineH = 0, top = 0;
};

// Where the lines of a text block go: word-wrapped to the box, shrunk (down to about 9 px) while it
// spills far out of it.
TextBlock LayOutText(ImFont* font, float size, const Rect& r, std::string_view text) {
    TextBlock out;
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (int attempt = 0; attempt < 8; ++attempt) {
        out.lines.clear();
        const float wrap = std::max(r.w, size);
        const float k = size / font->FontSize;
        const char* s = begin;
        while (s < end) {
            const char* nl = std::find(s, end, '\n');
            const char* seg = s;
            while (seg < nl) {
                const char* brk = font->CalcWordWrapPositionA(k, seg, nl, wrap);
                if (brk == seg) brk = seg + 1;
                float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, seg, brk).x;
                out.lines.push_back({seg, brk, w});
                seg = brk;
                while (seg < nl && (*seg == ' ')) ++seg;
            }
            if (nl == s) out.lines.push_back({s, s, 0});
            s = nl < end ? nl + 1 : end;
        }
        out.lineH = size * 1.15f;
        if (out.lines.size() * out.lineH <= r.h * 1.25f || size <= 9) break;
        size *= 0.85f;
    }
    out.size = size;
    out.top = r.y + (r.h - static_cast<float>(out.lines.size()) * out.lineH) * 0.5f + (out.lineH - size) * 0.5f;
    return out;
}

float LineX(const TextLine& l, const Rect& r, TextAlign align) {
    return align == TextAlign::Left ? r.x : align == TextAlign::Right ? r.x + r.w - l.w : r.cx() - l.w * 0.5f;
}

}  // namespace

bool DrawsButtonLabel(const UiItem& it) { return it.kind == UiItem::Kind::Button && it.button && !it.hasTextChild && !it.button->label.empty(); }

float ButtonLabelSize(const UiItem& it, float scale) { return std::min(26.0f * scale, it.rect.h * 0.5f); }

std::optional<Rect> MeasureTextBlock(ImFont* font, float size, const Rect& r, std::string_view text, TextAlign align) {
    if (text.empty() || r.w <= 1 || size <= 1) return std::nullopt;
    TextBlock tb = LayOutText(font, size, r, text);
    float x0 = FLT_MAX, x1 = -FLT_MAX;
    for (const TextLine& l : tb.lines) {
        if (l.b == l.e) continue;
        float x = LineX(l, r, align);
        x0 = std::min(x0, x), x1 = std::max(x1, x + l.w);
    }
    if (x0 > x1) return std::nullopt;  // only blank lines
    float y0 = tb.top, y1 = tb.top + (static_cast<float>(tb.lines.size()) - 1) * tb.lineH + tb.size;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

void DrawTextBlock(ImDrawList* dl, ImFont* font, float size, const Rect& r, std::string_view text, unsigned colour,
                   TextAlign align, bool shadow) {
    if (text.empty() || r.w <= 1 || size <= 1) return;
    TextBlock tb = LayOutText(font, size, r, text);
    size = tb.size;
    float y = tb.top;
    const ImU32 shadowCol = IM_COL32(0, 0, 0, ((colour >> IM_COL32_A_SHIFT) & 0xFF) / 2);
    const float lum = static_cast<float>((colour >> IM_COL32_R_SHIFT) & 0xFF) + static_cast<float>((colour >> IM_COL32_G_SHIFT) & 0xFF) +
                      static_cast<float>((colour >> IM_COL32_B_SHIFT) & 0xFF);
    shadow = shadow && lum > 3 * 150;
    for (const TextLine& l : tb.lines) {
        float x = LineX(l, r, align);
        if (l.b != l.e) {
            if (shadow) {
                float d = std::max(1.0f, size / 22.0f);
                dl->AddText(font, size, ImVec2(x + d, y + d), shadowCol, l.b, l.e);
            }
            dl->AddText(font, size, ImVec2(x, y), colour, l.b, l.e);
        }
        y += tb.lineH;
    }
}

void DrawUi(const UiFrame& f, ImDrawList* dl, ImFont* font, const UiPointer& p, const GameObject* mapHost) {
    for (const UiItem& it : f.items) {
        if (it.alpha <= 0.001f) continue;
        switch (it.kind) {
            case UiItem::Kind::Image: {
                if (it.object == mapHost) {
                    const Rect& r = it.rect;
                    dl->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(255, 255, 255, static_cast<int>(170 * it.alpha)),
                                6 * f.scale, 0, std::max(1.5f, 3 * f.scale));
                    break;
                }
                float tint = 1.0f;
                if (it.button) {
                    // The button's own picture shows its state.
                    UiItem probe = it;
                    probe.kind = UiItem::Kind::Button;
                    tint = TintFor(it.button, Usable(probe), p);
                }
                DrawImage(dl, it, f.scale, tint, it.alpha);
                break;
            }
            case UiItem::Kind::Button: {
                const Image* face = it.object->GetComponent<Image>();
                float tint = TintFor(it.button, Usable(it), p);
                if (!face) DrawButtonFace(dl, it, f.scale, tint, it.alpha);
                if (DrawsButtonLabel(it)) {
                    // Dark caption on a light face, white on a dark one.
                    const bool light = face && Luminance(face->color) > 0.6f;
                    Color c = light ? Color{0.08f, 0.08f, 0.1f, 1} : Color{1, 1, 1, 1};
                    DrawTextBlock(dl, font, ButtonLabelSize(it, f.scale), it.rect, it.button->label,
                                  Rgba(c, it.alpha * (Usable(it) ? 1.0f : 0.6f)), TextAlign::Centre, !light);
                }
                if (it.button == p.hovered && Usable(it)) {
                    float rounding = std::min(8.0f * f.scale, it.rect.h * 0.3f);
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
                DrawTextBlock(dl, font, static_cast<float>(std::max(1, t.fontSize)) * f.scale, it.rect, t.text,
                              Rgba(t.color, it.alpha), ParseAlign(t.alignment));
                break;
            }
        }
    }
}

}  // namespace tg::desktop
