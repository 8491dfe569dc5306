// Index
//   1. Registration
//   2. Helpers: ads, analytics, stored indices, activation
//   3. Level set-up and the instruction panel
//   4. Progress, Next, Skip, double reward, Home, Replay
//   5. Phone call
//   6. Pause, settings, volume, music
#include "gameplay/GameController.h"

#include "ads/All_AdsManager.h"
#include "ads/Mediation_AdsManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Render.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/physics/VehicleController.h"
#include "rewards/GamePlay_Monetize.h"
#include "rewards/Show_GamePlayInterstitialAD.h"
#include "state/Coins.h"
#include "state/Keys.h"
#include "state/Loading.h"

#include <fmt/format.h>

namespace tg::gameplay {

// =============================================================================================
// 1. Registration
// =============================================================================================

void GameController::Describe(ClassBuilder<GameController>& c) {
    c.Instance("instance", &GameController::instance);
    c.Field("player", &GameController::player);
    c.Field("trainigMode_SpawnPoints", &GameController::trainigMode_SpawnPoints);
    c.Field("carrierMode__SpawnPoints", &GameController::carrierMode__SpawnPoints);
    c.Field("timeTrail__SpawnPoints", &GameController::timeTrail__SpawnPoints);
    c.Field("trainigMode_Levels", &GameController::trainigMode_Levels);
    c.Field("carrierMode__Levels", &GameController::carrierMode__Levels);
    c.Field("timeTrail__Levels", &GameController::timeTrail__Levels);
    c.Field("training_mode_destinations", &GameController::training_mode_destinations);
    c.Field("trainigMode_Texts", &GameController::trainigMode_Texts);
    c.Field("carrierMode__Texts", &GameController::carrierMode__Texts);
    c.Field("timeTrail__Text", &GameController::timeTrail__Text);
    c.Field("carrierMode__Texts_after", &GameController::carrierMode__Texts_after);
    c.Field("timeTrail__Text_after", &GameController::timeTrail__Text_after);
    c.Field("modeAssets", &GameController::modeAssets);
    c.Field("hideObjects", &GameController::hideObjects);
    c.Field("InstrcutionPanel", &GameController::InstrcutionPanel);
    c.Field("gamePlayUI", &GameController::gamePlayUI);
    c.Field("pausePanel", &GameController::pausePanel);
    c.Field("settingPanel", &GameController::settingPanel);
    c.Field("loadingPanel", &GameController::loadingPanel);
    c.Field("loading_for_ads", &GameController::loading_for_ads);
    c.Field("Game_Environment", &GameController::Game_Environment);
    c.Field("LevelNumber", &GameController::LevelNumber);
    c.Field("coinsText", &GameController::coinsText);
    c.Field("skipbtn", &GameController::skipbtn);
    c.Field("_LivesObj", &GameController::_LivesObj);
    c.Field("lives", &GameController::lives);
    c.Field("total_lives", &GameController::total_lives);
    c.Field("current_chance", &GameController::current_chance);
    c.Field("hit_screen", &GameController::hit_screen);
    c.Field("_CheckPoint_Text", &GameController::_CheckPoint_Text);
    c.Field("_CheckPoint_Sound", &GameController::_CheckPoint_Sound);
    c.Field("timer", &GameController::timer);
    c.Field("objectivecompleted", &GameController::objectivecompleted);
    c.Field("minimap_Renderer", &GameController::minimap_Renderer);
    c.Field("minimap_Routes", &GameController::minimap_Routes);
    c.Field("callHandler", &GameController::callHandler);
    c.Field("after_call_Instruction", &GameController::after_call_Instruction);
    c.Field("clientWaiting", &GameController::clientWaiting);
    c.Field("go", &GameController::go);
    c.Field("coins", &GameController::coins);
    c.Field("voulmeSlider", &GameController::voulmeSlider);
    c.Field("audioSources", &GameController::audioSources);
    c.Field("musicNo", &GameController::musicNo);
    c.Static("loadingHome", &GameController::loadingHome);
    c.Static("loadingnext", &GameController::loadingnext);
    c.Static("doube_reward", &GameController::doube_reward);
    c.Static("skip_this_level", &GameController::skip_this_level);
    c.Static("showwinadsoncecontrol", &GameController::showwinadsoncecontrol);

    // The strings given to Invoke and CancelInvoke further down are names from this list, so a
    // name changed here has to change there too.
    c.Op("Instruction_OK", &GameController::Instruction_OK);
    c.Op("LevelCompleteMethod", &GameController::LevelCompleteMethod);
    c.Op("NextBUtton", &GameController::NextBUtton);
    c.Op("NextLevel_Click", &GameController::NextLevel_Click);
    c.Op("NextLevelToMainMenu_Check", &GameController::NextLevelToMainMenu_Check);
    c.Op("HomeButton", &GameController::HomeButton);
    c.Op("ReplayBUtton", &GameController::ReplayBUtton);
    c.Op("GamePlay_RewardedRestart", &GameController::GamePlay_RewardedRestart);
    c.Op("continue_freemode", &GameController::continue_freemode);
    c.Op("loadnext", &GameController::loadnext);
    c.Op("loadhome", &GameController::loadhome);
    c.Op("skip_level_video", &GameController::skip_level_video);
    c.Op("after_skip_level", &GameController::after_skip_level);
    c.Op("double_reward_video", &GameController::double_reward_video);
    c.Op("after_double_reward", &GameController::after_double_reward);
    c.Op("For_LogEvents", &GameController::For_LogEvents);
    c.Op("show_again", &GameController::show_again);
    c.Op("_ShowInterstitialAD", &GameController::_ShowInterstitialAD);
    c.Op("Hide_RewardedDialog", &GameController::Hide_RewardedDialog);
    c.Op("RewardedAfter_", &GameController::RewardedAfter_);
    c.Op("Time_Handler", &GameController::Time_Handler);
    c.Op("Call_Handler", &GameController::Call_Handler);
    c.Op("Call_Wait_To_Accept", &GameController::Call_Wait_To_Accept);
    c.Op("Call_Yes", &GameController::Call_Yes);
    c.Op("Call_NO", &GameController::Call_NO);
    c.Op("after_instruction_ok", &GameController::after_instruction_ok);
    c.Op("ItemToHide", &GameController::ItemToHide);
    c.Op("stop_Call", &GameController::stop_Call);
    c.Op("Call_Handler_", &GameController::Call_Handler_);
    c.Op("PuseMethod", &GameController::PuseMethod);
    c.Op("ResumeButton", &GameController::ResumeButton);
    c.Op("SettingMethod", &GameController::SettingMethod);
    c.Op("CloseSettingMethod", &GameController::CloseSettingMethod);
    c.Op("Set_volume", &GameController::Set_volume);
    c.Op("PlaySongs", &GameController::PlaySongs);
    c.Op("SoundSetting", &GameController::SoundSetting);
}

// =============================================================================================
// 2. Helpers
// =============================================================================================

namespace {

using ads::Ad;

// Events are dropped silently when no ads manager is published, so the level also runs without
// one.
void LogEvent(const std::string& name) {
    if (ads::All_AdsManager* a = ads::All_AdsManager::Instance.get()) a->LogEvent(name);
}

void SetActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

// Free mode is a flag of its own and "Mode" keeps its old value beside it, so code that treats the
// two differently has to test this first.
bool FreeMode() { return Prefs::GetInt(keys::FreeMode) != 0; }
int Mode() { return Prefs::GetInt(keys::Mode); }

// The analytics prefix of a stored "Mode", or null when it matches no mode.
const char* EventPrefix(int mode) {
    switch (mode) {
        case 1: return "trainingmode_lvl_";
        case 2: return "careermode_lvl_";
        case 3: return "timetrailmode_lvl_";
        default: return nullptr;
    }
}

void PauseInterstitialTimer() {
    if (rewards::Show_GamePlayInterstitialAD* p = rewards::Show_GamePlayInterstitialAD::instance.get()) p->_Pause_Timer();
}
void RestartInterstitialTimer() {
    if (rewards::Show_GamePlayInterstitialAD* p = rewards::Show_GamePlayInterstitialAD::instance.get()) p->_Restart_Timer();
}

// Checks a stored index against its table; writes back `fallback` and logs one line when it is
// outside. A hand-edited store or one left by an older build must not index past a table.
void CheckIndex(std::string_view key, size_t tableSize, std::string_view table) {
    // With 10 entries, 9 passes while 10 and -1 are replaced by 0. An empty table lets nothing
    // pass and still stores 0, so a checked index may miss an empty table and later lookups keep
    // their own bounds tests.
    int v = Prefs::GetInt(key);
    if (v >= 0 && static_cast<size_t>(v) < tableSize) return;
    log::Warn("stored \"{}\" = {} is outside the {} (0 to {}): using 0", key, v, table,
              tableSize == 0 ? 0 : static_cast<long long>(tableSize) - 1);
    Prefs::SetInt(key, 0);
}

}  // namespace

// Returns the zero-based index of the level in play. Free mode has its own key, and a stored mode
// that matches none gives 0.
int GameController::CurrentLevelIndex() {
    if (FreeMode()) return Prefs::GetInt(keys::FreeRandomLevel);
    const keys::ModeKeys* k = keys::ForMode(Mode());
    return k ? Prefs::GetInt(k->currentLevel) : 0;
}

// Returns null for an index outside the table as well as for an empty slot, so callers test the
// result.
GameObject* GameController::SelectedVehicle() const {
    int car = Prefs::GetInt(keys::SelectedCar);
    if (car < 0 || static_cast<size_t>(car) >= player.size()) return nullptr;
    return player[static_cast<size_t>(car)].get();
}

// Switches on the entry at index and switches off the others, skipping empty slots. An index that
// matches nothing, such as -1, switches the whole table off.
void GameController::ActivateOnly(const std::vector<Ref<GameObject>>& objects, int index) {
    for (size_t i = 0; i < objects.size(); ++i)
        if (GameObject* o = objects[i].get()) o->SetActive(static_cast<int>(i) == index);
}

// Moves the selected car onto a spawn point or marker. A null target is accepted and leaves the
// car where it is, which covers levels without a spawn point.
void GameController::PlaceSelectedVehicle(GameObject* spawnPoint) {
    GameObject* car = SelectedVehicle();
    if (!car || !spawnPoint) return;
    car->transform().SetPosition(spawnPoint->transform().position());
    car->transform().SetRotation(spawnPoint->transform().rotation());
    if (Rigidbody* rb = car->GetComponent<Rigidbody>()) {
        // Both speeds are cleared so that the car does not carry on with its old motion from the
        // new place.
        rb->velocity = Vec3(0, 0, 0);
        rb->angularVelocity = Vec3(0, 0, 0);
        rb->MarkTeleported();
    }
}

void GameController::CheckStoredIndices() {
    // Free mode plays on the career level table, so its job index is checked against that one, and
    // the return leaves the stored level of the mode untouched.
    CheckIndex(keys::SelectedCar, player.size(), "car table");
    if (FreeMode()) {
        CheckIndex(keys::FreeRandomLevel, carrierMode__Levels.size(), "career level table");
        return;
    }
    switch (Mode()) {
        case 1: CheckIndex(keys::kTraining.currentLevel, trainigMode_Levels.size(), "training level table"); break;
        case 2: CheckIndex(keys::kCareer.currentLevel, carrierMode__Levels.size(), "career level table"); break;
        case 3: CheckIndex(keys::kTimeTrial.currentLevel, timeTrail__Levels.size(), "time-trial level table"); break;
        // Only logged, not rewritten: Start then finds no matching branch, and mode - 1 selects no
        // entry of modeAssets when the stored value is 0.
        default: log::Warn("stored \"Mode\" = {} matches no mode: the level sets up no mode", Mode()); break;
    }
}

// Opens the reward panel owned by GamePlay_Monetize. It stays open until Hide_RewardedDialog runs,
// which the callers schedule themselves.
void GameController::ShowRewardMessage(const std::string& text) {
    rewards::GamePlay_Monetize* m = rewards::GamePlay_Monetize::instance.get();
    if (!m) return;
    SetActive(m->RewardedPanel, true);
    if (Text* t = m->RewardedPanelText.get()) t->text = text;
}

// Sets the volume of each music source, apart from the master volume that Set_volume puts on the
// listener.
void GameController::SetAllMusicVolume(float v) {
    for (auto& s : audioSources)
        if (AudioSource* a = s.get()) a->volume = v;
}

void GameController::SetRouteDestination(GameObject* target) {
    if (MinimapRoute* r = minimap_Routes.get()) r->SetDestination(target);
}
void GameController::StopRoute() {
    if (MinimapRoute* r = minimap_Routes.get()) r->StopDrawing();
}

void GameController::OnDestroy() {
    // Clears the published instance only while it is still this object, so a controller that has
    // published itself since is not wiped out.
    if (instance.get() == this) instance.reset();
}

// =============================================================================================
// 3. Level set-up and the instruction panel
// =============================================================================================

void GameController::Start() {
    // 1. Fresh routing and offer flags; the level's decoration.
    Prefs::SetInt(keys::FromNext, 0);
    // The time scale is global and may still be 0 from a pause or 0.0001 from an accepted call.
    Time::SetTimeScale(1);
    // These flags are class-wide and outlive the scene, so a route or offer chosen in the last
    // level would otherwise still be set in this one.
    loadingHome = loadingnext = doube_reward = skip_this_level = false;
    Game_Environment = Resources::Instantiate("GamePlay/Environment Props", Vec3(0, 0, 0), QuatIdentity());

    // 2. Lives and the published instance.
    total_lives = 10;
    current_chance = 0;
    if (Text* t = lives.get()) t->text = "0";
    instance = this;

    // Has to come before SelectedVehicle and the level lookups below, which read the same stored
    // indices.
    CheckStoredIndices();

    // 3. The minimap follows the selected taxi.
    if (GameObject* car = SelectedVehicle()) {
        // The minimap looks through a child of the car itself, so it changes with the selection. A
        // car without a "MinimapCamera" child leaves the renderer's camera as it was.
        if (MinimapRenderer* m = minimap_Renderer.get())
            if (GameObject* cam = car->Find("MinimapCamera")) m->SetCamera(cam->GetComponent<Camera>());
        if (MinimapRoute* r = minimap_Routes.get()) r->SetRouteStart(car);
        // The scene's one chase camera follows the selected taxi too.
        if (ChaseCamera* cam = World::Current().FindObjectOfType<ChaseCamera>()) cam->target = car;
    }

    // 4. Volume from the store (no default: the menu always writes it first).
    if (Slider* s = voulmeSlider.get()) s->SetValueWithoutNotify(Prefs::GetFloat(keys::GameVolume));
    // The slider was set without notifying, so the volume is applied by hand here. This also
    // writes the slider's value back to the store.
    Set_volume();
    showwinadsoncecontrol = false;
    Time::SetTimeScale(1);

    const int car = Prefs::GetInt(keys::SelectedCar);
    if (FreeMode()) {
        // 5. Free mode: the career map's job "freeRandomlvl".
        const int job = Prefs::GetInt(keys::FreeRandomLevel);
        if (Text* t = LevelNumber.get()) t->text = "Free Mode";
        SetActive(skipbtn, false);
        // NextLevel_Click copies the taxi's position and rotation to this marker, so the next job
        // can begin where the last one ended. When FirstTimePosition is 0 or there is no marker,
        // the job's career spawn point is used instead. Home and restart set the flag back to 0.
        donttt* marker = donttt::Instance.get();
        if (Prefs::GetInt(keys::FirstTimePosition) != 0 && marker) {
            PlaceSelectedVehicle(marker->gameObject());
        } else {
            Prefs::SetInt(keys::FirstTimePosition, 1);
            if (static_cast<size_t>(job) < carrierMode__SpawnPoints.size())
                PlaceSelectedVehicle(carrierMode__SpawnPoints[static_cast<size_t>(job)].get());
        }
        ActivateOnly(player, car);
        // Index 1 is the career set, the same entry that mode 2 reaches below as mode - 1.
        ActivateOnly(modeAssets, 1);
        ActivateOnly(carrierMode__Texts, job);
        ActivateOnly(carrierMode__Texts_after, job);
    } else {
        // 6. A mode's level.
        SetActive(skipbtn, true);
        const int mode = Mode();
        const int level = CurrentLevelIndex();
        // Gives null for a level past the end of the table, and PlaceSelectedVehicle then leaves
        // the car in place.
        auto spawnOf = [level](const std::vector<Ref<GameObject>>& points) -> GameObject* {
            return static_cast<size_t>(level) < points.size() ? points[static_cast<size_t>(level)].get() : nullptr;
        };
        if (mode == 1) {
            PlaceSelectedVehicle(spawnOf(trainigMode_SpawnPoints));
            ActivateOnly(trainigMode_Texts, level);
            // The first entry is hidden in the first training level only and shown in the later
            // ones.
            if (!hideObjects.empty()) SetActive(hideObjects[0], level != 0);
        } else if (mode == 2) {
            PlaceSelectedVehicle(spawnOf(carrierMode__SpawnPoints));
            ActivateOnly(carrierMode__Texts, level);
            ActivateOnly(carrierMode__Texts_after, level);
        } else if (mode == 3) {
            PlaceSelectedVehicle(spawnOf(timeTrail__SpawnPoints));
            ActivateOnly(timeTrail__Text, level);
            ActivateOnly(timeTrail__Text_after, level);
        }
        ActivateOnly(player, car);
        // Modes count from 1 and the table from 0, so time trial, mode 3, shows entry 2.
        ActivateOnly(modeAssets, mode - 1);
        // Stored levels count from 0, while the label and the events count from 1: index 0 is
        // shown as "1" and logged as "trainingmode_lvl_1_started".
        const std::string number = std::to_string(level + 1);
        if (mode == 1) {
            SetActive(_LivesObj, false);
            if (Text* t = LevelNumber.get()) t->text = number;
            // Training knows its destination from the start, so the route is set here and drawn a
            // quarter of a second later. The other modes start drawing in after_instruction_ok,
            // once a call has been accepted.
            if (static_cast<size_t>(level) < training_mode_destinations.size())
                SetRouteDestination(training_mode_destinations[static_cast<size_t>(level)].get());
            Invoke("show_again", 0.25f);
            // Index 3 is the first to pass, shown as level 4, and it is also the first training
            // index that Timer1 times. The two limits have to change together.
            if (level > 2) SetActive(timer, true);
            LogEvent("trainingmode_lvl_" + number + "_started");
        } else if (mode == 2) {
            SetActive(_LivesObj, true);
            if (Text* t = LevelNumber.get()) t->text = number;
            // Career levels have no time limit. Time trial leaves the timer alone here, because
            // after_instruction_ok switches it on.
            SetActive(timer, false);
            LogEvent("careermode_lvl_" + number + "_started");
        } else if (mode == 3) {
            SetActive(_LivesObj, true);
            if (Text* t = LevelNumber.get()) t->text = number;
            LogEvent("timetrailmode_lvl_" + number + "_started");
        }
    }

    // 7. The instruction panel over a hidden driving display.
    SetActive(gamePlayUI, false);
    // Instruction_OK swaps these two back when the player confirms.
    SetActive(InstrcutionPanel, true);
    LogEvent(fmt::format("car_{}_selected", car + 1));
    if (Text* t = coinsText.get()) t->text = std::to_string(Prefs::GetInt(keys::TotalCash));
    // No customer has been accepted yet. Call_Yes sets this to 1, and from then on closing the
    // pause or settings panel schedules no further call.
    Prefs::SetInt(keys::Yes, 0);

    // 8. The instruction panel's ad layout.
    Ad(&ads::Mediation_AdsManager::show_banner_ad);
    Ad(&ads::Mediation_AdsManager::hide_banner1_ad);
    Ad(&ads::Mediation_AdsManager::show_Rect_ad);
}

void GameController::Instruction_OK() {
    // Training switches its level objects on at once. The other modes and free mode only start the
    // wait for a phone call, and their level objects stay as they are until the call is accepted
    // and after_instruction_ok runs.
    const int mode = Mode();
    if (FreeMode() || mode == 2 || mode == 3) Time_Handler();
    else if (mode == 1) ActivateOnly(trainigMode_Levels, CurrentLevelIndex());
    SetActive(InstrcutionPanel, false);
    SetActive(gamePlayUI, true);
    Ad(&ads::Mediation_AdsManager::hide_banner_ad);
    Ad(&ads::Mediation_AdsManager::hide_Rect_ad);
    Ad(&ads::Mediation_AdsManager::show_banner1_ad);
}

void GameController::show_again() {
    if (MinimapRoute* r = minimap_Routes.get()) r->StartDrawing();
}

void GameController::_ShowInterstitialAD() { Ad(&ads::Mediation_AdsManager::show_intersetial_ad); }

void GameController::For_LogEvents(std::string suffix) {
    const int mode = Mode();
    const char* prefix = EventPrefix(mode);
    // This test also guards the use of ForMode(mode) below, which is not checked for null. A mode
    // added to EventPrefix must therefore have its keys as well.
    if (!prefix) return;
    LogEvent(fmt::format("{}{}{}", prefix, Prefs::GetInt(keys::ForMode(mode)->currentLevel) + 1, suffix));
}

// =============================================================================================
// 4. Progress, Next, Skip, double reward, Home, Replay
// =============================================================================================

void GameController::LevelCompleteMethod() {
    const int mode = Mode();
    const keys::ModeKeys* k = keys::ForMode(mode);
    // Only unlocks are written here. The current level is moved later, by NextLevel_Click or
    // after_skip_level.
    if (!k) return;
    const int current = Prefs::GetInt(k->currentLevel);
    int unlocked = Prefs::GetInt(k->unlockLevel);
    if (mode == 1) {
        // Only a level at or past the unlock mark moves it, so replaying an old level changes
        // nothing. Finishing index 3 with unlocked at 3 stores 4, which opens career mode just
        // below.
        if (current >= unlocked && current <= 3) {
            unlocked = current + 1;
            Prefs::SetInt(k->unlockLevel, unlocked);
        }
        if (unlocked == 4) Prefs::SetInt(keys::CareerModeOpen, 1);
    } else {
        // The mark stops at 9. Finishing career index 8 with unlocked at 8 stores 9, and that
        // opens time trial. Time trial itself moves its mark the same way but opens no further
        // mode.
        if (current >= unlocked && unlocked <= 8) {
            unlocked = unlocked + 1;
            Prefs::SetInt(k->unlockLevel, unlocked);
        }
        if (mode == 2 && unlocked == 9) Prefs::SetInt(keys::TimeTrialModeOpen, 1);
    }
}

void GameController::NextBUtton() {
    // The scale is put back before anything else, so the scene that loads next does not inherit a
    // stopped clock.
    Time::SetTimeScale(1);
    NextLevel_Click();
    Invoke("_ShowInterstitialAD", 3);
    For_LogEvents("_next_btn");
}

void GameController::NextLevel_Click() {
    // The pose is saved before any branch, because the free-mode start reads it from the marker to
    // continue from the same spot.
    if (GameObject* car = SelectedVehicle())
        if (donttt* marker = donttt::Instance.get()) {
            marker->transform().SetPosition(car->transform().position());
            marker->transform().SetRotation(car->transform().rotation());
        }

    if (FreeMode()) {
        if (rewards::GamePlay_Monetize* m = rewards::GamePlay_Monetize::instance.get()) m->TryLevelCheckOnWin_GamePlay();
        // Paid here and capped by CappedAdd, so the total cannot simply run over when it is
        // already large.
        Prefs::SetInt(keys::TotalCash, state::CappedAdd(Prefs::GetInt(keys::TotalCash), 500));
        // The job's pay is this level's cash: the double reward and the multiplier work on it, not on
        // a value left by an earlier level (which the double reward doubled again job after job).
        Prefs::SetInt(keys::ThisLevelCash, 500);
        const int job = Prefs::GetInt(keys::FreeRandomLevel);
        // Jobs climb one at a time up to index 9. After that a random early job is picked, so free
        // mode does not run out of work.
        Prefs::SetInt(keys::FreeRandomLevel, job <= 8 ? job + 1 : Random::Range(0, 3));
        Prefs::SetInt(keys::FromNext, 0);
        Ad(&ads::Mediation_AdsManager::hide_banner1_ad);
        Ad(&ads::Mediation_AdsManager::show_Rect_ad);
        Ad(&ads::Mediation_AdsManager::show_banner_ad);
        // Free mode leaves without raising the loading panel or choosing a route.
        // continue_freemode does both when the player goes on.
        return;
    }

    SetActive(loadingPanel, true);
    // A car tried for a video is tried for one level: left set after a Next that returns to the
    // menu, it skipped the loading interstitial of every later level of the run.
    ads::All_AdsManager::TryCar_Reward = false;
    const int mode = Mode();
    const keys::ModeKeys* k = keys::ForMode(mode);
    if (!k) return;  // no mode: the bar fills with neither route set, as the level always did
    const int level = Prefs::GetInt(k->currentLevel);
    // Moves on only while a later level exists and this one was not a trial. With a lastIndex of
    // 9, level 8 advances to 9, and level 9 falls through to the way home.
    const bool advance = level <= k->lastIndex - 1 && !ads::All_AdsManager::TryLevel_Reward;
    if (advance) {
        // Stored before the route is chosen, so the advanced level is kept even when the player is
        // sent to the menu first.
        Prefs::SetInt(k->currentLevel, level + 1);
        NextLevelToMainMenu_Check();
        return;
    }
    if (mode == 1) Prefs::SetInt(keys::CareerModeOpen, 1);
    if (mode == 2) Prefs::SetInt(keys::TimeTrialModeOpen, 1);
    // The last level and a tried level both end in the menu. The two route flags are written as a
    // pair so that they are not both set.
    loadingnext = false;
    loadingHome = true;
    Prefs::SetInt(keys::FromNext, 0);
    // Cleared once used, or later levels would be taken for trials too and would not advance.
    ads::All_AdsManager::TryLevel_Reward = false;
    ads::All_AdsManager::TryCar_Reward = false;
}

// Chooses between the next level and the menu after an advance. A car offer reward is used up here
// and leads straight to the next level. Otherwise the route is home, and FromNext becomes 1, the
// only place in this class that sets it so, while the other exits store 0.
void GameController::NextLevelToMainMenu_Check() {
    if (ads::All_AdsManager::CarOffer_Reward) {
        ads::All_AdsManager::CarOffer_Reward = false;
        loadingnext = true;
        loadingHome = false;
    } else {
        loadingnext = false;
        loadingHome = true;
        Prefs::SetInt(keys::FromNext, 1);
    }
}

void GameController::skip_level_video() {
    // This flag and skip_this_level are set as a pair, so only one of the two video rewards is
    // marked as wanted. Without an ads manager the flags change and nothing else happens.
    doube_reward = false;
    skip_this_level = true;
    if (ads::Mediation_AdsManager* m = ads::Mediation_AdsManager::Instance.get())
        m->show_rewarded_ad(Callback(this, [this] { after_skip_level(); }));
}

void GameController::after_skip_level() {
    Time::SetTimeScale(1);
    const int mode = Mode();
    if (const keys::ModeKeys* k = keys::ForMode(mode)) {
        int unlocked = Prefs::GetInt(k->unlockLevel);
        // The increment happens inside the write so that the tests below see the new mark. In
        // training, a mark of 3 becomes 4 and opens career mode, as finishing the level would have
        // done.
        if (unlocked <= k->lastIndex - 1) Prefs::SetInt(k->unlockLevel, ++unlocked);
        if (mode == 1 && unlocked == 4) Prefs::SetInt(keys::CareerModeOpen, 1);
        if (mode == 2 && unlocked == 9) Prefs::SetInt(keys::TimeTrialModeOpen, 1);
        const int level = Prefs::GetInt(k->currentLevel);
        // A skip goes straight to the next level without asking NextLevelToMainMenu_Check, so a
        // car offer reward is not used up by it.
        if (level < k->lastIndex) {
            Prefs::SetInt(k->currentLevel, level + 1);
            loadingnext = true;
            loadingHome = false;
        } else {
            if (mode == 1) Prefs::SetInt(keys::CareerModeOpen, 1);
            if (mode == 2) Prefs::SetInt(keys::TimeTrialModeOpen, 1);
            loadingnext = false;
            loadingHome = true;
        }
    }
    // Raised after the route flags are chosen. With no matching mode the panel still opens, and
    // the flags keep their earlier values.
    SetActive(loadingPanel, true);
    Prefs::SetInt(keys::FromNext, 0);
    ShowRewardMessage("YOU ARE MOVING TO THE NEXT LEVEL");
    Invoke("Hide_RewardedDialog", 2);
}

void GameController::double_reward_video() {
    // The counterpart of skip_level_video: the same pair of flags the other way round.
    doube_reward = true;
    skip_this_level = false;
    if (ads::Mediation_AdsManager* m = ads::Mediation_AdsManager::Instance.get())
        m->show_rewarded_ad(Callback(this, [this] { after_double_reward(); }));
}

void GameController::after_double_reward() {
    // Doubles the stored level cash and adds the doubled figure to the total. After a free job
    // that paid 500, the level cash becomes 1000, the message says 1000, and a total of 2500 grows
    // to 3500.
    const int levelCash = Prefs::GetInt(keys::ThisLevelCash);
    const int cash = state::CappedAdd(levelCash, levelCash);
    Prefs::SetInt(keys::ThisLevelCash, cash);
    Prefs::SetInt(keys::TotalCash, state::CappedAdd(Prefs::GetInt(keys::TotalCash), cash));
    ShowRewardMessage(std::to_string(cash) + " COINS HAVE REWARDED");
    Invoke("Hide_RewardedDialog", 2);
    // Timed like the dialog's closing, so the step after the reward comes when the message has had
    // its two seconds.
    Invoke("RewardedAfter_", 2);
}

void GameController::Hide_RewardedDialog() {
    if (rewards::GamePlay_Monetize* m = rewards::GamePlay_Monetize::instance.get()) SetActive(m->RewardedPanel, false);
}

void GameController::RewardedAfter_() {
    if (rewards::GamePlay_Monetize* m = rewards::GamePlay_Monetize::instance.get()) m->AfterDoubleRewarded_OnTimerPanel();
}

void GameController::HomeButton() {
    Time::SetTimeScale(1);
    // Chooses the route before the loading panel appears two lines below.
    loadingnext = false;
    loadingHome = true;
    SetActive(loadingPanel, true);
    For_LogEvents("_home_btn");
    // Makes the next free-mode start use the job's spawn point again instead of the marker.
    Prefs::SetInt(keys::FirstTimePosition, 0);
    Invoke("_ShowInterstitialAD", 3);
    Prefs::SetInt(keys::FromNext, 0);
    // A car tried for a video is tried for this level only: left set past Home, every later level
    // of the run skipped its loading interstitial.
    ads::All_AdsManager::TryCar_Reward = false;
}

// A restart followed by an interstitial. GamePlay_RewardedRestart does the same restart without
// scheduling one, so the ad belongs here and not in the shared part.
void GameController::ReplayBUtton() {
    Time::SetTimeScale(1);
    GamePlay_RewardedRestart();
    Invoke("_ShowInterstitialAD", 3);
}

void GameController::GamePlay_RewardedRestart() {
    loadingnext = true;
    loadingHome = false;
    SetActive(loadingPanel, true);
    // A restart begins at the spawn point, even in free mode where the marker may hold a later
    // position.
    Prefs::SetInt(keys::FirstTimePosition, 0);
    For_LogEvents("_restart_btn");
    Prefs::SetInt(keys::FromNext, 0);
}

void GameController::continue_freemode() {
    // FirstTimePosition is left alone here, unlike in Home and restart, so the next job starts at
    // the marker where the last one ended.
    Prefs::SetInt(keys::FromNext, 0);
    loadingnext = true;
    SetActive(loadingPanel, true);
    Invoke("_ShowInterstitialAD", 3);
}

// Scenes are loaded by index, 2 for a level and 1 for the menu, so both numbers depend on the
// order of the scene list.
void GameController::loadnext() { SceneManager::LoadScene(2); }
void GameController::loadhome() { SceneManager::LoadScene(1); }

// =============================================================================================
// 5. Phone call
// =============================================================================================

void GameController::Time_Handler() {
    // Ends the cycle of calls after a failed level. Otherwise the cycle is a wait, Call_Handler,
    // 15 seconds of ringing, Call_Wait_To_Accept and back here, until the player accepts.
    if (Prefs::GetInt(keys::Fail) == 1) return;
    const int wait = FreeMode() ? Random::Range(25, 50) : Random::Range(25, 40);  // whole seconds, inclusive
    Invoke("Call_Handler", static_cast<float>(wait));
}

void GameController::Call_Handler() {
    SetActive(callHandler, true);
    // Drops any other wait still pending, since the wait can be started from several places and a
    // second one would ring again during this call.
    CancelInvoke("Call_Handler");
    Invoke("Call_Wait_To_Accept", 15);
}

void GameController::Call_Wait_To_Accept() {
    SetActive(callHandler, false);
    // Matters when the player refuses: without it the 15-second timeout would still fire and start
    // a second wait beside the one begun below.
    CancelInvoke("Call_Wait_To_Accept");
    Time_Handler();
}

void GameController::Call_NO() { Call_Wait_To_Accept(); }

void GameController::Call_Yes() {
    SetActive(callHandler, false);
    // Stops the ringing timeout, which would otherwise start the wait for another call although
    // this one was accepted.
    CancelInvoke("Call_Wait_To_Accept");
    Prefs::SetInt(keys::Yes, 1);
    SetActive(after_call_Instruction, true);
    // Almost stops the game while the instruction is read: ten real seconds pass as 0.001 game
    // seconds. The countdowns run only at a scale of exactly 1, so they stand still as well.
    Time::SetTimeScale(0.0001);
    Ad(&ads::Mediation_AdsManager::hide_banner1_ad);
    Ad(&ads::Mediation_AdsManager::show_Rect_ad);
    Ad(&ads::Mediation_AdsManager::show_banner_ad);
}

void GameController::after_instruction_ok() {
    SetActive(after_call_Instruction, false);
    // Undoes the slow scale set by Call_Yes, so driving and the countdowns can run again.
    Time::SetTimeScale(1);
    Ad(&ads::Mediation_AdsManager::hide_banner_ad);
    Ad(&ads::Mediation_AdsManager::hide_Rect_ad);
    Ad(&ads::Mediation_AdsManager::show_banner1_ad);
    SetActive(clientWaiting, true);
    SetActive(go, true);
    Invoke("ItemToHide", 6);
    if (FreeMode()) {
        Invoke("show_again", 0.25f);
        // The level objects appear only now, after the call. Free mode uses the career table with
        // its own job index and returns before the stored mode is looked at.
        ActivateOnly(carrierMode__Levels, Prefs::GetInt(keys::FreeRandomLevel));
        return;
    }
    const int mode = Mode();
    if (mode == 2) {
        Invoke("show_again", 0.25f);
        ActivateOnly(carrierMode__Levels, Prefs::GetInt(keys::kCareer.currentLevel));
    } else if (mode == 3) {
        Invoke("show_again", 0.25f);
        // The time-trial clock is switched on here and not in Start, so the wait for the call does
        // not use up the limit.
        SetActive(timer, true);
        ActivateOnly(timeTrail__Levels, Prefs::GetInt(keys::kTimeTrial.currentLevel));
    }
}

void GameController::ItemToHide() {
    // Runs six seconds after the instruction is closed and replaces the two messages with the coin
    // display.
    SetActive(clientWaiting, false);
    SetActive(go, false);
    SetActive(coins, true);
    CancelInvoke("ItemToHide");
}

void GameController::stop_Call() {
    // Cancels both the ringing timeout and the wait for the next call, because either may be
    // pending when a panel opens. A call that was ringing is lost, and closing the panel starts a
    // full new wait.
    SetActive(callHandler, false);
    CancelInvoke("Call_Wait_To_Accept");
    CancelInvoke("Call_Handler");
}

void GameController::Call_Handler_() {
    // Music returns to a fixed 0.5, not to the level it had before the pause set it to 0.
    SetAllMusicVolume(0.5f);
    // Free mode calls whatever "Mode" a training run left stored; without its own test a respawn
    // there never brought a customer again.
    if ((Mode() != 1 || FreeMode()) && Prefs::GetInt(keys::Yes) != 1) Time_Handler();
}

// =============================================================================================
// 6. Pause, settings, volume, music
// =============================================================================================

void GameController::PuseMethod() {
    PauseInterstitialTimer();
    SetAllMusicVolume(0.0f);
    SetActive(gamePlayUI, false);
    SetActive(pausePanel, true);
    // Only training proper has no phone calls to stop. The same condition appears wherever calls
    // are stopped or started again, so a change to it belongs in all of those places.
    if (Mode() != 1 || FreeMode()) stop_Call();
    SetActive(Game_Environment, false);
    // ResumeButton sets this back to 1. Leaving the level through Home, Next or Replay does so as
    // well.
    Time::SetTimeScale(0);
    Ad(&ads::Mediation_AdsManager::hide_banner1_ad);
    Ad(&ads::Mediation_AdsManager::show_banner_ad);
    Ad(&ads::Mediation_AdsManager::show_Rect_ad);
    Ad(&ads::Mediation_AdsManager::show_intersetial_ad);
    For_LogEvents("_pause_btn");
}

void GameController::ResumeButton() {
    RestartInterstitialTimer();
    Time::SetTimeScale(1);
    // Brings the music back and starts a new wait for a call, unless a customer was already
    // accepted.
    Call_Handler_();
    SetActive(Game_Environment, true);
    SetActive(gamePlayUI, true);
    SetActive(pausePanel, false);
    Ad(&ads::Mediation_AdsManager::hide_banner_ad);
    Ad(&ads::Mediation_AdsManager::hide_Rect_ad);
    Ad(&ads::Mediation_AdsManager::show_banner1_ad);
    For_LogEvents("_resume_btn");
}

void GameController::SettingMethod() {
    PauseInterstitialTimer();
    Time::SetTimeScale(0);
    SetActive(gamePlayUI, false);
    SetActive(settingPanel, true);
    // Settings stop the calls as a pause does, but leave the music volume and the environment
    // props alone.
    if (Mode() != 1 || FreeMode()) stop_Call();
    Ad(&ads::Mediation_AdsManager::show_banner_ad);
    Ad(&ads::Mediation_AdsManager::hide_banner1_ad);
    Ad(&ads::Mediation_AdsManager::show_Rect_ad);
}

void GameController::CloseSettingMethod() {
    RestartInterstitialTimer();
    Time::SetTimeScale(1);
    SetActive(gamePlayUI, true);
    SetActive(settingPanel, false);
    // The same rule as in Call_Handler_, written out here because that method would also reset the
    // music volume.
    if ((Mode() != 1 || FreeMode()) && Prefs::GetInt(keys::Yes) != 1) Time_Handler();
    SetActive(loading_for_ads, true);
}

void GameController::Set_volume() {
    Slider* s = voulmeSlider.get();
    if (!s) return;
    // Master volume for the whole game. It is stored at once, so Start finds the same value in the
    // next level. Without a slider neither the listener nor the store is touched.
    AudioListener::volume = s->value();
    Prefs::SetFloat(keys::GameVolume, s->value());
}

void GameController::PlaySongs() {
    const int n = static_cast<int>(audioSources.size());
    // Steps to the next track and wraps round: with three sources, 2 goes back to 0. An empty list
    // also gives 0, and the loop then does nothing.
    musicNo = musicNo + 1 < n ? musicNo + 1 : 0;
    for (int i = 0; i < n; ++i) {
        AudioSource* a = audioSources[static_cast<size_t>(i)].get();
        if (!a) continue;
        const bool on = i == musicNo;
        // A disabled source is silent; the track that is switched on starts playing.
        if (on && !a->enabled()) a->Play();
        // Every other track is stopped and disabled, so one plays at a time. With a single source
        // the index stays 0, and a track that is already enabled plays on without restarting.
        if (!on) a->Stop();
        a->SetEnabled(on);
    }
}

void GameController::SoundSetting() {}

}  // namespace tg::gameplay
