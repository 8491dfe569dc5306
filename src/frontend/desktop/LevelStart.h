// `--level MODE[:N] [--car N]`: what the menu hands over to a level, written to the settings store
// so that "GamePlay" starts as if the player had chosen it in the menu.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tg::desktop {

enum class StartMode { Training, Career, TimeTrial, Free };

struct LevelChoice {
    StartMode mode = StartMode::Career;
    int level = 1;  // 1-based as the game shows it; free mode: the career job to start at, 0 = random 1..3
    int car = 0;    // car index 0..9
};

// "training:N" (1..5), "career:N" (1..10), "timetrial:N" (1..10; "time-trial" too), "free" or
// "free:N" (1..10). nullopt with a sentence in `error` for anything else.
std::optional<LevelChoice> ParseLevelChoice(std::string_view text, std::string* error);

// Writes "Mode", the mode's current-level key, "freeMode" and "SelectedCar", plus what every menu
// start writes and the level relies on ("firstttimeposition" 0, "freeRandomlvl", "gameVolume" kept
// or 1.0, both mode locks open). The caller then loads "GamePlay".
void WriteHandOver(const LevelChoice& choice);

}  // namespace tg::desktop
