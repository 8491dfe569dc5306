/*
 * Decides by the touched body's tag whether a collision ends the level, then vibrates and calls
 * the PlayerController on the same object.
 */
#include "gameplay/TaxiCollussion.h"

#include "gameplay/PlayerController.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "state/Keys.h"

namespace tg::gameplay {

void TaxiCollussion::OnCollisionEnter(const Collision& collision) {
    const std::string& tag = collision.tag();
    bool fails = false;
    // In mode 1, traffic counts from CurrentLevelTraining 2 on; 0 and 1 pass.
    if (tag == "trafic") fails = Prefs::GetInt(keys::Mode) != 1 || Prefs::GetInt(keys::CurrentLevelTraining) >= 2;
    else if (tag == "public" || tag == "Human") fails = true;
    if (!fails) return;
    Device::Vibrate();
    if (PlayerController* pc = gameObject()->GetComponent<PlayerController>()) pc->LevelFailMethod();
}

}  // namespace tg::gameplay
