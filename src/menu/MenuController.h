// The "Main Menu" scene's controller: set-up at scene start, the nine full-screen panels, coin
// texts, settings, links, exit and the 200-coin video; and the tracker that remembers which panel
// an ad break is standing in front of.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

#include <string>
#include <vector>

namespace tg::menu {

// Indices of MenuController.allScreens.
enum MenuPanel : int {
    kMainPage = 0,
    kCarSelection = 1,
    kExitPanel = 2,
    kModeSelection = 3,
    kTrainingLevels = 4,
    kCareerLevels = 5,
    kTimeTrialLevels = 6,
    kFreeOrModes = 7,
    kDayNight = 8,
};

class MenuController : public Component {
    TG_COMPONENT(MenuController)
   public:
    static void Describe(ClassBuilder<MenuController>& c);

    static inline Ref<MenuController> instance;

    std::vector<Ref<GameObject>> allScreens;  // the nine panels, indexed by MenuPanel
    Ref<GameObject> allMainmenuobjects;       // the 3D scenery: showroom, car, camera rig
    Ref<GameObject> loading_for_ads;          // the ad-break overlay
    Ref<GameObject> settings_panel;
    Ref<GameObject> privacy_policy;
    Ref<GameObject> achievement_panel;
    Ref<Slider> volume;                       // 0..1
    std::vector<Ref<Text>> all_cash;          // every coin text of the menu
    Ref<GameObject> _ModeSelection;           // free-or-modes confirm button
    Ref<GameObject> _DaySelect;               // day/night confirm button
    Ref<GameObject> _dailyRewardPanel;        // the timed-rewards package's panel, once per run
    Ref<GameObject> looakat;                  // what the menu camera faces
    int ModeInt = 0;                          // last free-or-modes choice; 1 free mode

    // Awake: publishes the instance early so panels that start in the same frame find it.
    void Awake() override;
    // Start: before the menu's first frame: stored start-up keys, the opening panel, volume, coins, ads.
    void Start() override;
    void OnDestroy() override;

    void SetScreens(int index);
    void Hide_AllPanels();
    void update_earnings();
    void after_select_mode();
    void SelectDayNight();
    void Back_DayNightWork();
    void ModesPanel_Check();
    void After_WatchVideo();

    void playbtn();
    void select_mode_new(int md);
    void ModeSelect_Button();
    void back_newmodes();
    void back_modes();
    void select_day_night();
    void choose_sky(int sky);  // 1 day, 2 night: stored under keys::SkyChoice for the level's sky
    void Select_DayButton();
    void back_day_night();
    void levels_back_btn();
    void settings_method();
    void close_settings();
    void open_privacypolicy();
    void cross_privacy_policy();
    void achievement_open();
    void close_achievements();
    void exit_btn();
    void no();
    void EixtGame();
    void ad_loading_show();
    void openlink(const std::string& url);
    void alllinks(const std::string& url);
    void Set_controls(int cont);
    void Set_volume();
    void WatchVideo_Call();
    void Hide_RewardedDialog();

    // Activates one panel of allScreens and leaves the others as they are.
    void ShowPanel(int index);
    void ShowScenery(bool on);
};

class PanelsTracker : public Component {
    TG_COMPONENT(PanelsTracker)
   public:
    static void Describe(ClassBuilder<PanelsTracker>& c);

    static inline Ref<PanelsTracker> instance;

    std::string Panel_Name = "NONE";  // pending destination

    // Awake ("when created"): publishes the instance and tells the ad-break overlay where to report.
    void Awake() override;
    void OnDestroy() override;

    void Panels_Name(const std::string& name);
    void Panels_Handling();
};

}  // namespace tg::menu

using tg::menu::MenuController;
using tg::menu::PanelsTracker;
