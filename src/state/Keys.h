// Every key of the saved game, spelled once. Game code names keys only through these constants;
// several spellings are the game's own and must stay as they are ("UnlockLevel_TrainigMode").
#pragma once
#include "platform/engine/SettingsStore.h"

#include <array>
#include <string>
#include <string_view>

namespace tg::keys {

// -- Progression ---------------------------------------------------------------------------------
inline constexpr std::string_view Mode = "Mode";          // 1 training, 2 career, 3 time trial; 0 never chosen
inline constexpr std::string_view FreeMode = "freeMode";  // 1 while free mode is chosen
inline constexpr std::string_view CurrentLevelTraining = "CurrentLevel_TrainingMode";  // 0..4
inline constexpr std::string_view CurrentLevelCareer = "CurrentLevel_CarrierMode";     // 0..9
inline constexpr std::string_view CurrentLevelTimeTrial = "CurrentLevel_TimeTrail";    // 0..9
inline constexpr std::string_view UnlockLevelTraining = "UnlockLevel_TrainigMode";     // highest unlocked, 0..4
inline constexpr std::string_view UnlockLevelCareer = "UnlockLevel_CarrierMode";       // 0..9
inline constexpr std::string_view UnlockLevelTimeTrial = "UnlockLevel_TimeTrail";      // 0..9
inline constexpr std::string_view CareerModeOpen = "CarriermMode";                     // 1 when career is open
inline constexpr std::string_view TimeTrialModeOpen = "TimeTraimMode";                 // 1 when time trial is open
inline constexpr std::string_view VideosForMode1 = "videoforMode1";  // videos towards career; 3 opens it
inline constexpr std::string_view VideosForMode2 = "videoforMode2";  // videos towards time trial
inline constexpr std::string_view UnlockMd = "unlockMd";  // mode of the pending unlock video: 1 career, else time trial

// -- The level in progress -------------------------------------------------------------------------
inline constexpr std::string_view Fail = "Fail";                             // 1 while the fail panel is up
inline constexpr std::string_view Yes = "yes";                               // 1 once the call is accepted
inline constexpr std::string_view FirstTimePosition = "firstttimeposition";  // free mode: taxi placed once
inline constexpr std::string_view FreeRandomLevel = "freeRandomlvl";         // free mode's career job, 0..9
inline constexpr std::string_view FromNext = "fromnext";           // 1: the menu opens at free-or-modes
inline constexpr std::string_view ThisLevelCash = "thisLevelCash";  // coins paid for the level just won

// -- Coins, cars and settings ----------------------------------------------------------------------
inline constexpr std::string_view TotalCash = "TotalCash";              // coin balance, never negative
inline constexpr std::string_view SelectedCar = "SelectedCar";          // car index to drive, 0..9
inline constexpr std::string_view PurchasedCarPrefix = "PurchasedCar";  // + car index: 1 when owned
inline constexpr std::string_view VideoForCarPrefix = "videoforCar";    // + car index: videos watched; 3 owns it
inline constexpr std::string_view GameVolume = "gameVolume";            // float 0..1; the menu reads it with 1.0
inline constexpr std::string_view Controls = "controls";                // control scheme
inline constexpr std::string_view PrivacyAccepted = "privacyAccepted";  // 1 after the privacy policy
inline constexpr std::string_view Splash = "splash";                    // 0 at every boot; unread

// -- Rewards and analytics ---------------------------------------------------------------------------
inline constexpr std::string_view MyRewardKey = "MY_REWARD_KEY";  // timed-reward total; flushed after each write
inline constexpr std::string_view SpinReward = "SPINREWARD";      // last rewarded spin prize; unread
inline constexpr std::string_view ChangeUnqValue = "change_unq_value";  // 1 after a once-only analytics event
inline constexpr std::string_view ShowiEvent = "showiEvent";            // 0 at start-up; unread
inline constexpr std::string_view ThisIsPopup = "this_is_popup";        // 0 at start-up; unread
// Strings nobody writes, so they read empty: parts of analytics event names.
inline constexpr std::string_view ScreenName = "Screen_name";
inline constexpr std::string_view ScreenPopup = "Screen_popup";
inline constexpr std::string_view ScreenNameForInter = "Screen_name_for_inter";
inline constexpr std::string_view InterName = "inter_name";
inline constexpr std::string_view RvdImpression = "Rvd_impression";

// -- Older level layout and the garage -----------------------------------------------------------
inline constexpr std::string_view M1LevelNbr = "M1LevelNbr";
inline constexpr std::string_view M2LevelNbr = "M2LevelNbr";
inline constexpr std::string_view M3LevelNbr = "M3LevelNbr";
inline constexpr std::string_view Taxi = "Taxi";                      // garage taxi, 0..4; unread
inline constexpr std::string_view Cash = "cash";                      // the garage's own coins
inline constexpr std::string_view UnlockTaxiPrefix = "unlocktaxi";    // + 1..4: 1 when bought
inline constexpr std::string_view Touch = "touch";                    // 1 while the garage camera drags; unread
inline constexpr std::string_view XAngle = "xangle";                  // float, garage turntable degrees

// Prefix keys: the index in decimal, no leading zeros ("PurchasedCar3").
std::string PurchasedCar(int index);
std::string VideoForCar(int index);
std::string UnlockTaxi(int index);

// The two keys of one mode and its last level index.
struct ModeKeys {
    std::string_view currentLevel;  // level to play next or being played
    std::string_view unlockLevel;   // highest unlocked level
    int lastIndex;                  // 4 training, 9 career and time trial
};
inline constexpr ModeKeys kTraining{CurrentLevelTraining, UnlockLevelTraining, 4};
inline constexpr ModeKeys kCareer{CurrentLevelCareer, UnlockLevelCareer, 9};
inline constexpr ModeKeys kTimeTrial{CurrentLevelTimeTrial, UnlockLevelTimeTrial, 9};
// For the value of "Mode": 1, 2 or 3; nullptr for anything else (0 matches no mode).
const ModeKeys* ForMode(int mode);

// The whole table of fixed keys (prefix families excepted), for tools and checks.
struct KeyInfo {
    std::string_view key;
    SettingsStore::Entry::Type type;
};
inline constexpr auto kInt = SettingsStore::Entry::Type::Int;
inline constexpr auto kFloat = SettingsStore::Entry::Type::Float;
inline constexpr auto kString = SettingsStore::Entry::Type::String;
inline constexpr std::array kAll{
    KeyInfo{Mode, kInt}, KeyInfo{FreeMode, kInt}, KeyInfo{CurrentLevelTraining, kInt},
    KeyInfo{CurrentLevelCareer, kInt}, KeyInfo{CurrentLevelTimeTrial, kInt}, KeyInfo{UnlockLevelTraining, kInt},
    KeyInfo{UnlockLevelCareer, kInt}, KeyInfo{UnlockLevelTimeTrial, kInt}, KeyInfo{CareerModeOpen, kInt},
    KeyInfo{TimeTrialModeOpen, kInt}, KeyInfo{VideosForMode1, kInt}, KeyInfo{VideosForMode2, kInt},
    KeyInfo{UnlockMd, kInt}, KeyInfo{Fail, kInt}, KeyInfo{Yes, kInt}, KeyInfo{FirstTimePosition, kInt},
    KeyInfo{FreeRandomLevel, kInt}, KeyInfo{FromNext, kInt}, KeyInfo{ThisLevelCash, kInt},
    KeyInfo{TotalCash, kInt}, KeyInfo{SelectedCar, kInt}, KeyInfo{GameVolume, kFloat}, KeyInfo{Controls, kInt},
    KeyInfo{PrivacyAccepted, kInt}, KeyInfo{Splash, kInt}, KeyInfo{MyRewardKey, kInt}, KeyInfo{SpinReward, kInt},
    KeyInfo{ChangeUnqValue, kInt}, KeyInfo{ShowiEvent, kInt}, KeyInfo{ThisIsPopup, kInt},
    KeyInfo{ScreenName, kString}, KeyInfo{ScreenPopup, kString}, KeyInfo{ScreenNameForInter, kString},
    KeyInfo{InterName, kString}, KeyInfo{RvdImpression, kString}, KeyInfo{M1LevelNbr, kInt},
    KeyInfo{M2LevelNbr, kInt}, KeyInfo{M3LevelNbr, kInt}, KeyInfo{Taxi, kInt}, KeyInfo{Cash, kInt},
    KeyInfo{Touch, kInt}, KeyInfo{XAngle, kFloat},
};

// -- Keys of our own, outside the saved game's table above -------------------------------------
// The sky the player picked on the day/night panel: 1 day, 2 night (missing: the level decides).
inline constexpr std::string_view SkyChoice = "tg.sky";
// The graphics quality picked in the settings: 1 low, 2 medium, 3 high (0, missing or anything
// else: picked from how fast the first frames draw).
inline constexpr std::string_view QualityChoice = "tg.quality";

}  // namespace tg::keys
