/*
 * Sets the game up in a fixed order: component classes, then a check of the ad configuration's
 * post-initialisation calls against them, then the scenes. The first failure ends the sequence and
 * returns false.
 */
#include "scenes/Game.h"

#include "ads/Register.h"
#include "gameplay/Register.h"
#include "menu/Register.h"
#include "platform/adsdk/Sdk.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "presentation/Register.h"
#include "rewards/Register.h"
#include "scenes/SceneBuilders.h"
#include "state/Register.h"

#include <fmt/format.h>

namespace tg::game {

bool Install(World& world, std::string* error) {
    // Registration comes before the loop below because the loop looks up classes and operations by
    // name.
    RegisterUIClasses();
    state::RegisterClasses();
    ads::RegisterClasses();
    gameplay::RegisterClasses();
    rewards::RegisterClasses();
    menu::RegisterClasses();
    presentation::RegisterClasses();
    // A post-initialisation call naming no operation would leave an ad format never requested.
    const auto& entries = adsdk::Network().Content().facade.onInitialized;
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t k = 0; k < entries[i].calls.size(); ++k) {
            const std::string& call = entries[i].calls[k];
            // Splits at the last dot, so "a.b.Run" gives class "a.b" and operation "Run". Without
            // a dot, cls stays null and the entry is rejected.
            const auto dot = call.rfind('.');
            const ClassInfo* cls = dot == std::string::npos ? nullptr : classes::Find(std::string_view(call).substr(0, dot));
            if (cls && cls->FindOp(std::string_view(call).substr(dot + 1))) continue;
            if (error)
                *error = fmt::format("ads.json: facade.onInitialized[{}].calls[{}]: expected \"Class.Operation\" naming an operation "
                                     "of a component class",
                                     i, k);
            // Only the first bad call is reported, and no scene is registered after it. A null
            // error drops the message but still returns false.
            return false;
        }
    }
    return scenes::RegisterScenes(world, error);
}

void EnsureManagers(World& world) { scenes::EnsureManagers(world); }

}  // namespace tg::game
