// Holder of the level's screens and markers that the player vehicle's events switch: the win and
// fail screens, the training markers, the black cover, the door animations, the cash panel.
// Only references: the player vehicle's events do the switching.
#pragma once
#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::gameplay {

class Player_Extras : public Component {
    TG_COMPONENT(Player_Extras)
   public:
    static void Describe(ClassBuilder<Player_Extras>& c);
    static inline Ref<Player_Extras> Instance;

    Ref<Image> slider;  // parking progress
    Ref<GameObject> levelComplete;  // the win screen
    Ref<GameObject> LevelFail;      // the fail screen
    Ref<GameObject> pickPointsTrainingMode;
    Ref<GameObject> DropPointsTrainingMode;
    Ref<GameObject> ScreenBlack;
    Ref<Animator> carDoorCloseAnimator;
    Ref<Animator> carDoorOpenAnimator;
    Ref<GameObject> cashPanel;
    Ref<GameObject> sounds;
    Ref<AudioListener> cameraAudioListner;

    // Start: in the level's first frame; published as `Instance` from then on.
    void Start() override;
    void OnDestroy() override;
};

}  // namespace tg::gameplay

using tg::gameplay::Player_Extras;
