// The main menu's panel tracker opens the panel the player was heading for when the ad-break
// overlay ends. The menu registers itself here so this folder does not depend on the menu.
#pragma once
#include <functional>

namespace tg::PanelsTrackerHook {
void Set(std::function<void()> panelsHandling);
void PanelsHandling();
}  // namespace tg::PanelsTrackerHook
