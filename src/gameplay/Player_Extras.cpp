/*
 * Publishes the level's shared references: Describe ties each field to the name under which it is
 * registered, and Start makes this component reachable through the static Instance until it is
 * destroyed.
 */
#include "gameplay/Player_Extras.h"

namespace tg::gameplay {

void Player_Extras::Describe(ClassBuilder<Player_Extras>& c) {
    c.Instance("Instance", &Player_Extras::Instance);
    c.Field("slider", &Player_Extras::slider);
    c.Field("levelComplete", &Player_Extras::levelComplete);
    c.Field("LevelFail", &Player_Extras::LevelFail);
    c.Field("pickPointsTrainingMode", &Player_Extras::pickPointsTrainingMode);
    c.Field("DropPointsTrainingMode", &Player_Extras::DropPointsTrainingMode);
    c.Field("ScreenBlack", &Player_Extras::ScreenBlack);
    c.Field("carDoorCloseAnimator", &Player_Extras::carDoorCloseAnimator);
    c.Field("carDoorOpenAnimator", &Player_Extras::carDoorOpenAnimator);
    c.Field("cashPanel", &Player_Extras::cashPanel);
    c.Field("sounds", &Player_Extras::sounds);
    c.Field("cameraAudioListner", &Player_Extras::cameraAudioListner);
}

void Player_Extras::Start() { Instance = this; }

void Player_Extras::OnDestroy() {
    // A newer holder may already have taken Instance, so it is cleared just when it still points
    // here.
    if (Instance.get() == this) Instance.reset();
}

}  // namespace tg::gameplay
