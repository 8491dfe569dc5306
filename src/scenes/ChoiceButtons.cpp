/*
 * Lights the button of a row that matches an integer in the preferences store. Choosing writes the
 * value, and refreshing reads it back, turns it into a button index and restyles the row only on a
 * change. Because enabling the row and each frame refresh too, a value written elsewhere shows up
 * without a click. The builder at the end assembles the graphics quality row out of these parts.
 */
#include "scenes/ChoiceButtons.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "scenes/UiBuild.h"
#include "state/Keys.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace tg::scenes {

void ChoiceButtons::Describe(ClassBuilder<ChoiceButtons>& c) {
    c.Field("key", &ChoiceButtons::key);
    c.Field("first", &ChoiceButtons::first);
    c.Field("fallback", &ChoiceButtons::fallback);
    c.Field("unknownAs", &ChoiceButtons::unknownAs);
    c.Field("buttons", &ChoiceButtons::buttons);
    c.Field("chosen", &ChoiceButtons::chosen);
    c.Op("Choose", &ChoiceButtons::Choose);
    c.Op("Refresh", &ChoiceButtons::Refresh);
}

void ChoiceButtons::Choose(int value) {
    if (key.empty()) return;
    Prefs::SetInt(key, value);
    Refresh();
}

void ChoiceButtons::Refresh() {
    const int n = static_cast<int>(buttons.size());
    int v = (key.empty() ? fallback : Prefs::GetInt(key, fallback)) - first;
    // With first 1, a stored 3 gives index 2, the third button, while a stored 9 in a row of four
    // takes unknownAs. The next line tests that in turn, so -1 lights none.
    if (v < 0 || v >= n) v = unknownAs;
    chosen = v >= 0 && v < n ? v : -1;
    // Restyled only when the lit button or the row changes: this runs every frame.
    if (chosen == lit_ && n == styled_) return;
    lit_ = chosen, styled_ = n;
    for (int i = 0; i < n; ++i) {
        Button* b = buttons[static_cast<size_t>(i)].get();
        if (!b) continue;
        if (Image* face = b->gameObject()->GetComponent<Image>()) face->color = i == chosen ? chosenColor : plainColor;
        if (GameObject* mark = b->gameObject()->Find("Chosen")) mark->SetActive(i == chosen);
    }
}

void ChoiceButtons::Add(World& w, Button* b) {
    if (!b) return;
    // The mark: a bar along the bottom edge, as wide as the button less its corners; a press on it
    // still reaches the button.
    const float width = std::max(0.0f, b->gameObject()->GetComponent<UIRect>()->size.x - 28.0f);
    GameObject* mark = ui::Panel(w, b->gameObject(), "Chosen", "bottom-centre", {0, 7, 0}, {width, 5, 0}, {0.08f, 0.08f, 0.1f, 0.85f});
    mark->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    mark->SetActive(false);
    // Appended rather than assigned, so actions already on the button are kept.
    b->onClick.push_back({Ref<Component>(this), "Refresh", Arg::None(), false});
    buttons.emplace_back(b);
}

ChoiceButtons* BuildQualityChoice(World& w, GameObject* parent, Vec3 at, Vec3 button, float gap) {
    static constexpr const char* kNames[] = {"AUTO", "LOW", "MEDIUM", "HIGH"};
    constexpr int n = static_cast<int>(std::size(kNames));
    const float width = button.x * n + gap * (n - 1);
    GameObject* row = ui::Widget(w, parent, "QualityChoice", "centre", at, Vec3(width, button.y, 0));
    auto* choice = row->AddComponent<ChoiceButtons>();
    choice->key = std::string(keys::QualityChoice);
    choice->unknownAs = 0;  // the desktop picks by itself for any value it does not know
    for (int i = 0; i < n; ++i) {
        // Steps by a button and a gap, and aims at each button's middle: 100 wide with a gap of 10
        // gives 50, 160, 270 and 380 in a row of 430.
        const Vec3 offset((button.x + gap) * static_cast<float>(i) + button.x * 0.5f, 0, 0);
        Button* b = ui::MakeButton(w, row, fmt::format("Quality_{}", i), kNames[i], "middle-left", offset, button, choice, "Choose",
                                   Arg::Int(i));
        choice->Add(w, b);
    }
    return choice;
}

}  // namespace tg::scenes
