// The mode panel: training, career or time trial, with the two locks that three rewarded videos
// open.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

namespace tg::menu {

class ModeSelection : public Component {
    TG_COMPONENT(ModeSelection)
   public:
    static void Describe(ClassBuilder<ModeSelection>& c);

    static inline Ref<ModeSelection> instance;
    static inline bool for_mode_unlock = false;  // a mode-unlock video is pending

    Ref<GameObject> lockCarrierMode;
    Ref<GameObject> LockTimeTrai;
    Ref<GameObject> nextbtn;
    Ref<GameObject> modewarning;
    Ref<Text> watch_videos_For_this_mode1;
    Ref<Text> watch_videos_For_this_mode2;

    // OnEnable: each time the panel opens: publishes the instance, counters and locks refreshed.
    void OnEnable() override;
    void OnDestroy() override;

    // md: 0 training, 1 career, 2 time trial (not the stored mode number).
    void Select_mode(int md);
    void close_mode_warning();
    // md: 1 career, 2 time trial.
    void watch_video_for_unlock_mode(int md);
    void after_watch_video_to_unlock_mode();
    void next_btn();
    void Hide_RewardedDialog();

   private:
    void Refresh();
};

}  // namespace tg::menu

using tg::menu::ModeSelection;
