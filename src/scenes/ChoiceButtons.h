// A row of buttons that each pick one value of a stored setting, the chosen one shown lit. It
// follows the store rather than its own clicks: the buttons may keep ops of their own, and a
// script or the other scene can change the value.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <string>
#include <vector>

namespace tg::scenes {

class ChoiceButtons : public Component {
    TG_COMPONENT(ChoiceButtons)
   public:
    static void Describe(ClassBuilder<ChoiceButtons>& c);

    std::string key;                   // the stored int; button i stands for value first + i
    int first = 0;
    int fallback = 0;                  // what a missing key counts as
    int unknownAs = -1;                // what a value with no button counts as (-1: none lit)
    std::vector<Ref<Button>> buttons;  // each with a "Chosen" child, shown while it is the one
    Color chosenColor{1, 0.8f, 0.1f, 1};
    Color plainColor{0.2f, 0.4f, 0.66f, 1};
    int chosen = -1;  // the lit button after the last refresh (-1: none)

    // Stores `value` under `key`, for buttons that have no op of their own.
    void Choose(int value);
    // Takes `b` into the row as its next value, with its chosen mark; its press shows at once.
    void Add(World& w, Button* b);
    void Refresh();
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

   private:
    int lit_ = -2, styled_ = -1;  // what the buttons were last drawn for (-2: never)
};

// The graphics quality row of a settings panel: an object "QualityChoice" at `at` in `parent`
// holding the buttons AUTO, LOW, MEDIUM and HIGH side by side (Quality_0 to Quality_3), each
// `button` in size, which store their choice for the desktop to draw with.
ChoiceButtons* BuildQualityChoice(World& w, GameObject* parent, Vec3 at, Vec3 button, float gap);

}  // namespace tg::scenes

using tg::scenes::ChoiceButtons;
