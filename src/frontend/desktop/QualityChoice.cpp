/*
 * Turns the stored graphics setting into a quality and reports a change once, when it differs from
 * the one applied.
 */
#include "frontend/desktop/QualityChoice.h"

namespace tg::desktop {

std::optional<Quality> QualityOfChoice(int stored) {
    switch (stored) {
        case 1: return Quality::Low;
        case 2: return Quality::Medium;
        case 3: return Quality::High;
        default: return std::nullopt;
    }
}

std::optional<QualityChoice::Change> QualityChoice::Follow(int stored) {
    if (fixed_) return std::nullopt;
    const std::optional<Quality> want = QualityOfChoice(stored);
    // Two empty optionals compare equal, so staying on AUTO reports nothing.
    if (want == applied_) return std::nullopt;
    applied_ = want;
    return Change{want ? want : automatic_};
}

}  // namespace tg::desktop
