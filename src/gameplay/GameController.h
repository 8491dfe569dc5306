// The one controller of a "GamePlay" level: set-up per mode, level and car; the instruction panel;
// progress on a win; Next, Replay, Home, Skip and the double reward; the customer's phone call;
// pause, settings, volume and music.
//
// Index
//   fields ........ scene references (set by the scene builder) and level state
//   class-wide .... routing and pending-offer flags read by the loading bar and the reward dispatcher
//   operations .... buttons, scheduled calls and the calls other level components make
#pragma once
#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/packages/Minimap.h"

#include <string>
#include <vector>

namespace tg::gameplay {

class GameController : public Component {
    TG_COMPONENT(GameController)
   public:
    static void Describe(ClassBuilder<GameController>& c);

    static inline Ref<GameController> instance;

    // ---- vehicles, spawn points and level objects (one entry per car / per level) ----------------
    std::vector<Ref<GameObject>> player;
    std::vector<Ref<GameObject>> trainigMode_SpawnPoints;
    std::vector<Ref<GameObject>> carrierMode__SpawnPoints;
    std::vector<Ref<GameObject>> timeTrail__SpawnPoints;
    std::vector<Ref<GameObject>> trainigMode_Levels;
    std::vector<Ref<GameObject>> carrierMode__Levels;
    std::vector<Ref<GameObject>> timeTrail__Levels;
    std::vector<Ref<GameObject>> training_mode_destinations;

    // ---- instruction texts (one per level; only the current level's is active) -------------------
    std::vector<Ref<GameObject>> trainigMode_Texts;
    std::vector<Ref<GameObject>> carrierMode__Texts;
    std::vector<Ref<GameObject>> timeTrail__Text;
    std::vector<Ref<GameObject>> carrierMode__Texts_after;
    std::vector<Ref<GameObject>> timeTrail__Text_after;

    std::vector<Ref<GameObject>> modeAssets;   // index = "Mode" - 1
    std::vector<Ref<GameObject>> hideObjects;  // only element 0 is used

    // ---- panels and displays ----------------------------------------------------------------------
    Ref<GameObject> InstrcutionPanel;
    Ref<GameObject> gamePlayUI;
    Ref<GameObject> pausePanel;
    Ref<GameObject> settingPanel;
    Ref<GameObject> loadingPanel;     // its loading bar routes by loadingHome / loadingnext
    Ref<GameObject> loading_for_ads;  // the ad-break overlay
    Ref<GameObject> Game_Environment;  // created at start from "GamePlay/Environment Props"
    Ref<Text> LevelNumber;
    Ref<Text> coinsText;
    Ref<GameObject> skipbtn;
    Ref<GameObject> _LivesObj;
    Ref<Text> lives;
    int total_lives = 10;
    int current_chance = 0;
    Ref<GameObject> hit_screen;
    Ref<Text> _CheckPoint_Text;
    Ref<AudioSource> _CheckPoint_Sound;
    Ref<GameObject> timer;  // carries the level countdown; activating it starts the count
    Ref<GameObject> objectivecompleted;
    Ref<MinimapRenderer> minimap_Renderer;  // shows the selected taxi's minimap camera
    Ref<MinimapRoute> minimap_Routes;       // the route from the taxi to the destination

    // ---- phone call, pause, settings, music ---------------------------------------------------------
    Ref<GameObject> callHandler;
    Ref<GameObject> after_call_Instruction;
    Ref<GameObject> clientWaiting;
    Ref<GameObject> go;
    Ref<GameObject> coins;
    Ref<Slider> voulmeSlider;
    std::vector<Ref<AudioSource>> audioSources;
    int musicNo = 0;

    // ---- class-wide flags, cleared at every level start ---------------------------------------------
    static inline bool loadingHome = false;  // the loading bar leads to "Main Menu"
    static inline bool loadingnext = false;  // the loading bar loads "GamePlay" again
    static inline bool doube_reward = false;     // the pending rewarded video doubles the reward
    static inline bool skip_this_level = false;  // the pending rewarded video skips the level
    static inline bool showwinadsoncecontrol = false;

    // ---- lifecycle ----------------------------------------------------------------------------------
    // Start: once, in the scene's first frame, after the whole scene is built and wired: the level
    // set-up. Other level components find the controller through `instance` from then on.
    void Start() override;
    // OnDestroy: with the scene; `instance` stops naming it.
    void OnDestroy() override;

    // ---- instruction panel, level end, navigation ---------------------------------------------------
    void Instruction_OK();
    void LevelCompleteMethod();
    void NextBUtton();
    void NextLevel_Click();
    void NextLevelToMainMenu_Check();
    void HomeButton();
    void ReplayBUtton();
    void GamePlay_RewardedRestart();
    void continue_freemode();
    void loadnext();
    void loadhome();
    void skip_level_video();
    void after_skip_level();
    void double_reward_video();
    void after_double_reward();
    void For_LogEvents(std::string suffix);

    // ---- scheduled calls ------------------------------------------------------------------------------
    void show_again();
    void _ShowInterstitialAD();
    void Hide_RewardedDialog();
    void RewardedAfter_();

    // ---- phone call ---------------------------------------------------------------------------------
    void Time_Handler();
    void Call_Handler();
    void Call_Wait_To_Accept();
    void Call_Yes();
    void Call_NO();
    void after_instruction_ok();
    void ItemToHide();
    void stop_Call();
    void Call_Handler_();

    // ---- pause, settings, sound -------------------------------------------------------------------
    void PuseMethod();
    void ResumeButton();
    void SettingMethod();
    void CloseSettingMethod();
    void Set_volume();
    void PlaySongs();
    void SoundSetting();

    // ---- helpers for the level's other components (not scene operations) ---------------------------
    // The level index the current mode plays (free mode: "freeRandomlvl"), already checked at set-up.
    static int CurrentLevelIndex();
    // The element of "SelectedCar" in `player`, or null.
    GameObject* SelectedVehicle() const;
    // The route drawer's destination and drawing switch.
    void SetRouteDestination(GameObject* target);
    void StopRoute();

   private:
    void ActivateOnly(const std::vector<Ref<GameObject>>& objects, int index);
    void PlaceSelectedVehicle(GameObject* spawnPoint);
    void CheckStoredIndices();
    void ShowRewardMessage(const std::string& text);
    void SetAllMusicVolume(float v);
};

}  // namespace tg::gameplay

using tg::gameplay::GameController;
