/*
 * Reads a text such as "career:3" into a mode and a level, then stores a choice of that kind as
 * the settings a level looks up when it starts. The two steps meet only in LevelChoice: parsing
 * touches no settings, and writing checks no ranges, so it relies on the limits applied while
 * parsing. Levels count from 1 in the choice and from 0 in the settings.
 */
#include "frontend/desktop/LevelStart.h"

#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "scenes/Content.h"
#include "state/Keys.h"

#include <fmt/format.h>

#include <charconv>

namespace tg::desktop {

std::optional<LevelChoice> ParseLevelChoice(std::string_view text, std::string* error) {
    auto fail = [&](std::string msg) -> std::optional<LevelChoice> {
        if (error) *error = std::move(msg);
        return std::nullopt;
    };
    // Without a colon `number` stays empty, so "career" and "career:" take the same path below, as
    // do "free" and "free:".
    std::string_view name = text, number;
    if (auto colon = text.find(':'); colon != std::string_view::npos) {
        name = text.substr(0, colon);
        number = text.substr(colon + 1);
    }
    // The text has no part for the car, so `car` keeps its default and the caller sets it
    // separately.
    LevelChoice c;
    int count = 0;
    if (name == "training") c.mode = StartMode::Training, count = content::kTrainingLevels;
    else if (name == "career") c.mode = StartMode::Career, count = content::kCareerLevels;
    else if (name == "timetrial" || name == "time-trial") c.mode = StartMode::TimeTrial, count = content::kTimeTrialLevels;
    else if (name == "free") c.mode = StartMode::Free, count = content::kCareerLevels;
    else return fail(fmt::format("unknown mode \"{}\" (training, career, timetrial or free)", name));

    if (number.empty()) {
        if (c.mode != StartMode::Free) return fail(fmt::format("{} needs a level number, e.g. {}:1", name, name));
        c.level = 0;
        return c;
    }
    int n = 0;
    // The end check rejects trailing characters: "3x" parses as 3 but stops early. A number too
    // large for int fails through `ec`.
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
    if (ec != std::errc() || end != number.data() + number.size() || n < 1 || n > count)
        return fail(fmt::format("{} has levels 1 to {}, not \"{}\"", name, count, number));
    c.level = n;
    return c;
}

void WriteHandOver(const LevelChoice& choice) {
    // What every menu start writes (the level reads these and assumes the menu ran).
    Prefs::SetInt(keys::FirstTimePosition, 0);
    // Reading with a default and writing the result back keeps a stored value and creates a
    // missing one.
    Prefs::SetFloat(keys::GameVolume, Prefs::GetFloat(keys::GameVolume, 1.0f));
    Prefs::SetInt(keys::Controls, Prefs::GetInt(keys::Controls, 0));
    Prefs::SetInt(keys::CareerModeOpen, 1);
    Prefs::SetInt(keys::TimeTrialModeOpen, 1);
    Prefs::SetInt(keys::FromNext, 0);

    // Career 3 is stored as 2. For a free choice of 0 this is -1, which the `level > 0` test below
    // keeps out of the settings.
    const int index = choice.level - 1;
    switch (choice.mode) {
        case StartMode::Training:
            Prefs::SetInt(keys::Mode, 1);
            Prefs::SetInt(keys::CurrentLevelTraining, index);
            break;
        case StartMode::Career:
            Prefs::SetInt(keys::Mode, 2);
            Prefs::SetInt(keys::CurrentLevelCareer, index);
            break;
        case StartMode::TimeTrial:
            Prefs::SetInt(keys::Mode, 3);
            Prefs::SetInt(keys::CurrentLevelTimeTrial, index);
            break;
        case StartMode::Free: break;  // "Mode" stays as the menu left it
    }
    if (choice.mode == StartMode::Free) {
        Prefs::SetInt(keys::FreeMode, 1);
        // The menu starts free mode at a random one of the first three jobs.
        Prefs::SetInt(keys::FreeRandomLevel, choice.level > 0 ? index : Random::Range(0, 3));
    } else {
        // Cleared explicitly, since a 1 from an earlier free-mode start would otherwise still be
        // stored.
        Prefs::SetInt(keys::FreeMode, 0);
        Prefs::SetInt(keys::FreeRandomLevel, Random::Range(0, 3));
    }
    Prefs::SetInt(keys::SelectedCar, choice.car);
}

}  // namespace tg::desktop
