// The three level panels (training, career, time trial): locks by the stored unlock index, the
// choice of a level, a locked level tried for a rewarded video, and the hand-over to the level.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

#include <vector>

namespace tg::menu {

// Shows which level of its panel is selected.
class Disable_SelectButton : public Component {
    TG_COMPONENT(Disable_SelectButton)
   public:
    static void Describe(ClassBuilder<Disable_SelectButton>& c);

    Ref<GameObject> _SelectButton;
    std::vector<Ref<GameObject>> _Buttons;  // per-level highlights, in level order

    // OnEnable / OnDisable: a panel opens and closes with nothing highlighted and no select button.
    void OnEnable() override;
    void OnDisable() override;
    void Level_Click(int _lvl);

   private:
    void HideAll();
};

class LevelSelection : public Component {
    TG_COMPONENT(LevelSelection)
   public:
    static void Describe(ClassBuilder<LevelSelection>& c);

    static inline Ref<LevelSelection> instance;
    static inline bool unlock_this_lvlM1 = false;  // a level-try video is pending for training
    static inline bool unlock_this_lvlM2 = false;  // ... career
    static inline bool unlock_this_lvlM3 = false;  // ... time trial

    // Level buttons in level order; children: 0 lock overlay (child 0: lock icon), 1 completed
    // mark, 2 current-level mark.
    std::vector<Ref<GameObject>> trainigMode;
    std::vector<Ref<GameObject>> carrierMode;
    std::vector<Ref<GameObject>> timeTrail;
    Ref<GameObject> warning1;
    Ref<GameObject> warning2;
    Ref<GameObject> warning3;
    Ref<GameObject> select_btn_training;
    Ref<GameObject> select_btn_career;
    Ref<GameObject> select_btn_timetrail;
    Ref<Disable_SelectButton> _levelclick;
    Ref<Disable_SelectButton> _levelclickCareer;
    Ref<Disable_SelectButton> _levelclickTimer;
    Ref<GameObject> loadingBar;  // the menu's loading panel
    int tryLevel = 0;            // the level last pressed

    // Start: before the menu's first frame: no pending try, every panel refreshed.
    void Start() override;
    void OnDestroy() override;

    void SetCurrentLevel_TrainingMode(int levelNo);
    void SetCurrentLevel_CarrierMode(int levelNo);
    void SetCurrentLevel_TimeTrail(int levelNo);
    void TryLevel_Int(int _val);
    void close_warnings();
    // ModeNo: 0 training, 1 career, 2 time trial.
    void watch_video_for_unlock_lvl(int ModeNo);
    void Try_AnyLevelRewarded();
    void selectbutton_mode1();
    void selectbutton_mode2();
    void selectbutton_mode3();
    void _StoreBackPanel();
    void StoreBackPanel();
    void VehicleSelection_Backbtn();
    void Loading_GamePlay();
    void Intersetial_Ad_DelayOnLoading();
    void loadlvl();
    void Hide_RewardedDialog();
    void unlocklevelaftervideo();
    void after_unlock_lvlM1();
    void after_unlock_lvlM2();
    void after_unlock_lvlM3();
    void Unlock_TrainigMode();
    void Unlock_CarrierMode();
    void Unlock_TimeTrail();

   private:
    void Refresh(std::vector<Ref<GameObject>>& buttons, int mode);
    void ChooseLevel(int mode, int levelNo);
    void SelectButtonStep(int mode);
};

}  // namespace tg::menu

using tg::menu::Disable_SelectButton;
using tg::menu::LevelSelection;
