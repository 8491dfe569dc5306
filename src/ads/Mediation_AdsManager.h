// The ad facade: the one object through which every screen asks for advertising. It starts the ad
// SDK, runs the post-initialisation list, forwards show/hide/destroy/reposition to the format
// managers behind the remote switch, choreographs app-open ads, and holds the reward callback.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Device.h"
#include "platform/engine/Reflection.h"

#include <string>
#include <vector>

namespace tg::ads {

// One entry of the post-initialisation list: wait `Delay` seconds after the previous entry, then
// make the calls of `Action` ("Class.Operation", the operation of that class's live instance).
struct OnInitializedAdUnits {
    float Delay = 0.0f;  // seconds of scaled game time
    std::vector<std::string> Action;
    static void DescribeRecord(RecordBuilder<OnInitializedAdUnits>& r) {
        r.Field("Delay", &OnInitializedAdUnits::Delay);
        r.Field("Action", &OnInitializedAdUnits::Action);
    }
};

class Mediation_AdsManager : public Component {
    TG_COMPONENT(Mediation_AdsManager)
   public:
    static void Describe(ClassBuilder<Mediation_AdsManager>& c);

    static inline Ref<Mediation_AdsManager> Instance;

    // ---- scene settings ---------------------------------------------------------------------
    std::string appId;    // from configuration; passed to the SDK, never logged
    std::string appKey;   // from configuration; passed to the SDK, never logged
    bool showGdprConsentDialog = true;
    std::string channel;  // from configuration
    std::string subChannel = "release";
    std::vector<OnInitializedAdUnits> _onInitializedUnits;
    int Init_RAM = 0;                 // MB; the SDK starts only above this
    float adRequestCooldown = 5.0f;   // s of scaled game time between two reconnection restarts

    // ---- state ------------------------------------------------------------------------------
    float timeSinceLastAdRequest = 0.0f;  // scaled game time of the last reconnection attempt
    NetworkReachability previousReachability = NetworkReachability::NotReachable;
    Callback _RewardedCallback;  // the reward action of the video in progress; may be empty

    // Shared with the format managers.
    static inline bool _AdShownCheckForAppOpen = false;  // a rewarded video just paid out
    static inline bool AppOpen_delay_check = false;      // an app-open attempt less than 4 s ago
    static inline bool app_state_change_check = false;   // a full-screen show less than 4 s ago
    static inline bool is_rectShowing = false;           // the screens want the rectangle
    static inline bool isBannerShowing = false;          // the screens want the first banner

    // ---- lifecycle ----------------------------------------------------------------------------
    // Awake: created in "Splash"; the first facade becomes Instance and survives scene loads.
    void Awake() override;
    // Start: before the first frame; clears the showing flags and starts the SDK when it can.
    void Start() override;
    // Update: the reachability watch.
    void Update() override;
    // The return to the game (paused == false) may show an app-open ad.
    void OnApplicationPause(bool paused) override;

    // ---- operations for the screens -----------------------------------------------------------
    void show_banner_ad();
    void hide_banner_ad();
    void hide_banner_adforAppOpen();
    void destroy_banner_ad();
    void destroy_Request_banner_ad();
    void Menu_banner_position_Change();
    void Gameplay_banner_position_Change();
    void show_banner1_ad();
    void hide_banner1_ad();
    void destroy_banner1_ad();
    void show_Rect_ad();
    void hide_Rect_ad();
    void hid_rect_forAppOpen();
    void destroy_Rect_ad();
    void destroy_Request_Rect_ad();
    void change_menu_rect_posetion();
    void change_GP_rect_posetion();
    void show_intersetial_ad();
    void show_splash_ad();
    // Stores `reward` (replacing any earlier one) and asks for a rewarded video. The reward runs at
    // most once, only when the video pays out, and not at all once its owner is gone.
    void show_rewarded_ad(Callback reward);
    // The same request with no reward action, for scene bindings and scripts that name the
    // operation directly: the video plays, and its reward is only logged.
    void show_rewarded_ad_without_action() { show_rewarded_ad(Callback{}); }
    void ShowMediationDebugger1();
    void ShowMediationDebugger2();

    // ---- operations for the format managers ---------------------------------------------------
    void GrantReward();
    void revert_app_stat_change_bool();
    void hide_all_banners_for_AppOpen();
    void show_banners_after_appOpen();
    void revert_bool();

    // ---- start-up -----------------------------------------------------------------------------
    void InitSDK();

    // Resets the class-wide state of one run (a fresh process state for scenario files and tests).
    static void ResetRunState();

   private:
    Routine InitMediationSDK();
    Routine InitMediation_OnInternetReconnect();
    Routine StartSdk(double firstWait);
    Routine OnInitializedRoutine();
    void RunAction(const std::string& call);
    bool Gate() const;
};

// Runs one operation of the live facade; nothing when there is none (a scene started on its own).
inline void Ad(void (Mediation_AdsManager::*op)()) {
    if (Mediation_AdsManager* m = Mediation_AdsManager::Instance.get()) (m->*op)();
}

}  // namespace tg::ads

using tg::ads::Mediation_AdsManager;
