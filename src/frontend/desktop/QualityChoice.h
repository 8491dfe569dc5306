// The graphics quality the player picked in the settings, followed between frames.
#pragma once
#include "frontend/desktop/Renderer.h"

#include <optional>

namespace tg::desktop {

// What a stored choice asks for: a quality, or none for the automatic pick (any value but 1 to 3).
std::optional<Quality> QualityOfChoice(int stored);

class QualityChoice {
   public:
    // `automatic`: what AUTO means in this run (none: picked from the first frames). `fixed`: the
    // command line named a quality, which every stored choice leaves alone.
    QualityChoice(std::optional<Quality> automatic, bool fixed) : automatic_(automatic), fixed_(fixed) {}
    struct Change {
        std::optional<Quality> quality;  // none: start the automatic pick
    };
    // The stored value now; a change when it asks for something else than the last one did. The
    // run starts as AUTO, which the front end has already set up.
    std::optional<Change> Follow(int stored);

   private:
    std::optional<Quality> automatic_;
    bool fixed_;
    std::optional<Quality> applied_;  // none: AUTO
};

}  // namespace tg::desktop
