// Index
//   1. CarSelection: registration and lifecycle
//   2. CarSelection: browsing, buying, choosing, video unlocks
//   3. Showroom companions: CarRotate, ShowRandomCars, CustomizationButton_Selection, Cross_DelayActive
//   4. gerage
#include "menu/CarSelection.h"

#include "ads/All_AdsManager.h"
#include "ads/Mediation_AdsManager.h"
#include "menu/LevelSelection.h"
#include "menu/MenuController.h"
#include "menu/MenuShared.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Raycast.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "state/Coins.h"
#include "state/Keys.h"

#include <fmt/format.h>


namespace tg::menu {

using ads::Mediation_AdsManager;

// =============================================================================================
// 1. CarSelection: registration and lifecycle
// =============================================================================================

void CarSelection::Describe(ClassBuilder<CarSelection>& c) {
    c.Instance("instance", &CarSelection::instance);
    c.Static("for_car_unlock", &CarSelection::for_car_unlock);
    c.Field("myCars", &CarSelection::myCars);
    c.Field("SeclectedCarIndex", &CarSelection::SeclectedCarIndex);
    c.Field("carProperties", &CarSelection::carProperties);
    c.Field("CarPrice", &CarSelection::CarPrice);
    c.Field("watch_videos_For_this_car", &CarSelection::watch_videos_For_this_car);
    c.Field("buy", &CarSelection::buy);
    c.Field("select", &CarSelection::select);
    c.Field("notEnoughCash", &CarSelection::notEnoughCash);
    c.Field("leftbtn", &CarSelection::leftbtn);
    c.Field("rightbtn", &CarSelection::rightbtn);
    c.Field("Cars_Transform", &CarSelection::Cars_Transform);
    c.Field("VFX_SpawnPos", &CarSelection::VFX_SpawnPos);
    c.Field("MainMenuObjs", &CarSelection::MainMenuObjs);
    c.Field("Cars_Temp", &CarSelection::Cars_Temp);
    c.Field("VFX_Temp", &CarSelection::VFX_Temp);
    c.Field("Environment_Temp", &CarSelection::Environment_Temp);
    c.Op("SelectCar", &CarSelection::SelectCar);
    c.Op("leftButton", &CarSelection::leftButton);
    c.Op("RightButton", &CarSelection::RightButton);
    c.Op("CarPurChaseCheck", &CarSelection::CarPurChaseCheck);
    c.Op("PurchaseCar", &CarSelection::PurchaseCar);
    c.Op("close_warning", &CarSelection::close_warning);
    c.Op("HideNoEnoughCash", &CarSelection::HideNoEnoughCash);
    c.Op("SelectedCar", &CarSelection::SelectedCar);
    c.Op("watch_video_for_unlock_car", &CarSelection::watch_video_for_unlock_car);
    c.Op("after_watch_video_to_unlock_car", &CarSelection::after_watch_video_to_unlock_car);
    c.Op("WatchVideo_Call", &CarSelection::WatchVideo_Call);
    c.Op("After_WatchVideo", &CarSelection::After_WatchVideo);
    c.Op("Hide_RewardedDialog", &CarSelection::Hide_RewardedDialog);
    // The names given to Invoke in this file ("Enable_Kinematic", "leftrightcheck",
    // "Hide_RewardedDialog") are registered here as operations. Renaming one means changing the
    // string at its Invoke call too.
    c.Op("Enable_Kinematic", &CarSelection::Enable_Kinematic);
    c.Op("leftrightcheck", &CarSelection::leftrightcheck);
}

void Cars::Describe(ClassBuilder<Cars>& c) {
    c.Field("CarName", &Cars::CarName);
    c.Field("Car", &Cars::Car);
    c.Field("CarHvoer", &Cars::CarHvoer);
    c.Field("CarProperties", &Cars::CarProperties);
    c.Field("carPrice", &Cars::carPrice);
    c.Field("isPurchased", &Cars::isPurchased);
}

void CarSelection::Awake() {
    instance = this;
    // The flag is static, so it outlives the showroom object. Clearing it here keeps a car unlock
    // requested in an earlier showroom from carrying over into this one.
    for_car_unlock = false;
}

// Clears the shared pointer only while it still refers to this object, so a showroom that has
// already taken over `instance` in its own Awake stays published.
void CarSelection::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void CarSelection::Start() {
    // Car 0 is recorded as owned, with its three videos counted, on each Start. This has to come
    // before SelectCar below, whose CarPurChaseCheck reads the purchase entry to choose between
    // the select and buy buttons.
    Prefs::SetInt(keys::VideoForCar(0), 3);
    Prefs::SetInt(keys::PurchasedCar(0), 1);
    int stored = Prefs::GetInt(keys::SelectedCar);
    // The stored index picks the car to build and browse from: one outside the list starts at car 0.
    if (!ValidIndex(stored)) {
        // Only the local copy falls back to 0. The stored choice stays as it was until
        // SelectedCar() writes a new one.
        log::Warn("\"{}\" = {} is not one of the showroom's {} cars; showing car 0", keys::SelectedCar, stored, myCars.size());
        stored = 0;
    }
    SelectCar(stored);
    // The surroundings are built once, under the same parent as the cars, while SelectCar replaces
    // the car and its effect on each step.
    Environment_Temp = Resources::Instantiate("MainMenu/LiveMainMenu", Vec3(0, 0, 0), QuatIdentity(), MainMenuObjs.get());
}

// =============================================================================================
// 2. CarSelection: browsing, buying, choosing, video unlocks
// =============================================================================================

void CarSelection::SelectCar(int index) {
    // The index is stored before it is checked, because CarPurChaseCheck and leftrightcheck work
    // from this field and not from the argument. With an index outside the list the previous car
    // stays on show and only a warning is logged.
    SeclectedCarIndex = index;
    if (ValidIndex(index)) {
        // The previous car and its effect are released before their references are overwritten
        // below; otherwise nothing here would still point at them and they would stay in the
        // scene.
        Object::Destroy(Cars_Temp.get());
        Object::Destroy(VFX_Temp.get());
        Vec3 pos(0, 0, 0);
        Quat rot = QuatIdentity();
        // The list of spawn points may be shorter than the list of cars or have empty slots. Such
        // a car is placed at the origin without rotation.
        if (static_cast<size_t>(index) < Cars_Transform.size() && Cars_Transform[static_cast<size_t>(index)]) {
            const Transform& t = Cars_Transform[static_cast<size_t>(index)]->transform();
            pos = t.position();
            rot = t.rotation();
        }
        // Prefab names count from 0 like the index, so index 2 loads "MainMenu/Car2". A car added
        // to the list needs a prefab with the matching number.
        Cars_Temp = Resources::Instantiate(fmt::format("MainMenu/Car{}", index), pos, rot, MainMenuObjs.get());
        Vec3 vfxPos(0, 0, 0);
        Quat vfxRot = QuatIdentity();
        if (GameObject* v = VFX_SpawnPos.get()) {
            vfxPos = v->transform().position();
            vfxRot = v->transform().rotation();
        }
        VFX_Temp = Resources::Instantiate("MainMenu/Car_VFX", vfxPos, vfxRot, MainMenuObjs.get());
        // Held still for a moment, then let go so it settles on the showroom floor.
        if (GameObject* car = Cars_Temp.get())
            if (auto* rb = car->GetComponent<Rigidbody>()) rb->isKinematic = true;
        // The release comes after 0.1 s, well inside the 1 s in which both arrows are off, so a
        // step made with the arrows finds the previous car already let go.
        Invoke("Enable_Kinematic", 0.1f);
    } else {
        log::Warn("car {} is not one of the showroom's {} cars", index, myCars.size());
    }
    // One step per second.
    SetInteractable(leftbtn, false);
    SetInteractable(rightbtn, false);
    // Turns the arrows back on according to the index held at that moment, so the ends of the list
    // are handled there and not here.
    Invoke("leftrightcheck", 1.0f);
    CarPurChaseCheck();
}

// Despite its name this switches kinematic off, handing the car back to physics. It acts on
// whatever car is in Cars_Temp when the call comes due, and does nothing if that car is gone.
void CarSelection::Enable_Kinematic() {
    if (GameObject* car = Cars_Temp.get())
        if (auto* rb = car->GetComponent<Rigidbody>()) rb->isKinematic = false;
}

// An arrow stays off at its end of the list: at index 0 the left one, at the last index the right
// one. With a single car both stay off.
void CarSelection::leftrightcheck() {
    SetInteractable(leftbtn, SeclectedCarIndex != 0);
    SetInteractable(rightbtn, SeclectedCarIndex != LastIndex());
}

// At car 0 the index does not move, but SelectCar still runs, so the same car is rebuilt and the
// one-second pause starts again.
void CarSelection::leftButton() {
    if (SeclectedCarIndex != 0) --SeclectedCarIndex;
    SelectCar(SeclectedCarIndex);
}

void CarSelection::RightButton() {
    if (SeclectedCarIndex != LastIndex()) ++SeclectedCarIndex;
    SelectCar(SeclectedCarIndex);
}

// Redraws the panel for the current car from the saved preferences. Ownership is decided by the
// stored entry being exactly 1, not by the isPurchased field, so callers must save a purchase
// before calling this.
void CarSelection::CarPurChaseCheck() {
    const int i = SeclectedCarIndex;
    // An index outside the list shows nothing rather than reading past it.
    const Cars* car = CarAt(i);
    if (!car) return;
    if (Image* img = carProperties.get()) {
        // The same string serves as the sprite of the properties image and as the text of the
        // label beneath it.
        img->sprite = car->CarProperties;
        if (GameObject* o = img->gameObject())
            if (Text* t = o->GetComponentInChildren<Text>(true)) t->text = car->CarProperties;
    }
    if (Prefs::GetInt(keys::PurchasedCar(i)) == 1) {
        ShowButton(select, true);
        ShowButton(buy, false);
        SetText(CarPrice, "Ready");
    } else {
        ShowButton(select, false);
        ShowButton(buy, true);
        SetText(CarPrice, fmt::format("{}", car->carPrice));
        // The video count is written only for a car not yet owned; for an owned one the text keeps
        // its last value.
        SetText(watch_videos_For_this_car, fmt::format("{}", Prefs::GetInt(keys::VideoForCar(i))));
    }
}

void CarSelection::PurchaseCar() {
    const int i = SeclectedCarIndex;
    Cars* car = CarAt(i);
    if (!car) return;
    const int cash = Prefs::GetInt(keys::TotalCash);
    // A balance equal to the price is enough: 500 coins buy a 500 coin car. A smaller one opens
    // the popup and returns before any preference is changed.
    if (cash < car->carPrice) {
        SetActive(notEnoughCash, true);
        Ad(&Mediation_AdsManager::hide_banner1_ad);
        Ad(&Mediation_AdsManager::show_banner_ad);
        Ad(&Mediation_AdsManager::show_Rect_ad);
        LogEvent("carselectionpanel_notenoughcash_popup");
        return;
    }
    // Balance and ownership are both saved before the earnings display and the panel are
    // refreshed, since CarPurChaseCheck reads ownership back from the preferences.
    Prefs::SetInt(keys::TotalCash, state::CappedSub(cash, car->carPrice));
    Prefs::SetInt(keys::PurchasedCar(i), 1);
    car->isPurchased = true;
    if (MenuController* mc = MenuController::instance.get()) mc->update_earnings();
    CarPurChaseCheck();
    LogEvent(fmt::format("carselectionpanel_car_{}_purchase_btn", i));
}

// Counterpart of the refusal in PurchaseCar: the rectangle ad shown with the popup is hidden and
// the banner hidden there is requested again.
void CarSelection::close_warning() {
    SetActive(notEnoughCash, false);
    Ad(&Mediation_AdsManager::hide_Rect_ad);
    Ad(&Mediation_AdsManager::show_banner1_ad);
    Ad(&Mediation_AdsManager::show_banner_ad);
}

// Closes the popup without touching the ads, and drops a scheduled call of itself that is still
// waiting, so that call cannot close a popup opened later.
void CarSelection::HideNoEnoughCash() {
    SetActive(notEnoughCash, false);
    CancelInvoke("HideNoEnoughCash");
}

void CarSelection::SelectedCar() {
    Prefs::SetInt(keys::SelectedCar, SeclectedCarIndex);
    // The event counts cars from 1 while the preference counts from 0: index 2 is saved as 2 and
    // logged as car3. The purchase event above uses the plain index.
    LogEvent(fmt::format("carselectionpanel_car{}_select_btn", Prefs::GetInt(keys::SelectedCar) + 1));
}

void CarSelection::watch_video_for_unlock_car() {
    // Of these four flags only the car's is left set, so the reward is not also marked for a
    // level. They are set before the video is requested because the callback clears the car's flag
    // again.
    LevelSelection::unlock_this_lvlM1 = false;
    LevelSelection::unlock_this_lvlM2 = false;
    LevelSelection::unlock_this_lvlM3 = false;
    for_car_unlock = true;
    ShowRewarded(this, [this] { after_watch_video_to_unlock_car(); });
}

void CarSelection::after_watch_video_to_unlock_car() {
    // This video is paid now: the pending-reward path must not count it again.
    for_car_unlock = false;
    const int i = SeclectedCarIndex;
    if (!ValidIndex(i)) return;
    // Videos add up per car across sessions. A car with 2 goes to 3 here and becomes owned; one
    // with 1 goes to 2 and stays locked. The unlock is written only on reaching exactly 3.
    const int videos = state::CappedAdd(Prefs::GetInt(keys::VideoForCar(i)), 1);
    Prefs::SetInt(keys::VideoForCar(i), videos);
    if (videos == 3) Prefs::SetInt(keys::PurchasedCar(i), 1);
    CarPurChaseCheck();
    ShowRewardMessage("YOU CAN TRY THIS VEHICLE NOW");
    Invoke("Hide_RewardedDialog", 2.0f);
}

// Rewards coins rather than a car, so for_car_unlock is left alone here.
void CarSelection::WatchVideo_Call() {
    ShowRewarded(this, [this] { After_WatchVideo(); });
}

void CarSelection::After_WatchVideo() {
    // The sum goes through the capped addition, so repeated rewards cannot overflow the stored
    // integer. The new total is saved before the menu is told to refresh its earnings.
    Prefs::SetInt(keys::TotalCash, state::CappedAdd(Prefs::GetInt(keys::TotalCash), 200));
    if (MenuController* mc = MenuController::instance.get()) mc->update_earnings();
    ShowRewardMessage("200 COINS HAVE REWARDED");
    Invoke("Hide_RewardedDialog", 2.0f);
}

void CarSelection::Hide_RewardedDialog() { HideRewardMessage(); }

// =============================================================================================
// 3. Showroom companions
// =============================================================================================

void CarRotate::Describe(ClassBuilder<CarRotate>& c) {
    c.Field("Speed", &CarRotate::Speed);
    c.Field("rotationSpeed", &CarRotate::rotationSpeed);
    c.Field("isDrag", &CarRotate::isDrag);
}

// Whether the pointer is over this car: the nearest collider under it belongs to the car. An
// unplaced pointer (a script that only presses) is over everything.
bool CarRotate::PointerOver() const {
    const auto ray = PointerRay(gameObject()->world());
    if (!ray) return !Device::State().pointerPlaced;
    const auto hit = Raycast(gameObject()->world(), *ray);
    // The ray may strike a collider on a child part, so the search climbs the parents until it
    // meets this car or runs out of objects.
    for (const GameObject* o = hit ? hit->gameObject : nullptr; o; o = o->parent())
        if (o == gameObject()) return true;
    return false;
}

// Without a press the car turns by itself; during a press it turns only by dragging. The press is
// recognised by comparing with the pointer state of the previous frame.
void CarRotate::Update() {
    const bool down = Device::State().pointerDown;
    Transform& t = transform();
    if (!down) {
        // Speed is in degrees per second: 30 at a frame time of 0.02 s turns the car by 0.6
        // degrees, whatever the frame rate adds up to the same turn per second.
        const float deg = static_cast<float>(Speed) * Time::deltaTime();
        t.localRotation = t.localRotation * glm::angleAxis(glm::radians(deg), Vec3(0, 1, 0));
    } else {
        if (!wasDown_) {
            // The press: one on something other than the car's body (the floor, a wall) starts
            // nothing; one on the body, or on nothing at all, starts the drag.
            const auto ray = PointerRay(gameObject()->world());
            const auto hit = ray ? Raycast(gameObject()->world(), *ray) : std::nullopt;
            if (!hit || hit->gameObject->name == "Car1") isDrag = true;
        }
        if (isDrag && PointerOver()) {
            // Unlike the idle turn this is not scaled by frame time: an axis value of 2 with a
            // rotationSpeed of 5 gives 10 degrees in this frame.
            const float deg = Device::GetAxis("Mouse X") * rotationSpeed;
            // About a world-vertical axis pointing down through the car.
            t.SetRotation(glm::angleAxis(glm::radians(deg), Vec3(0, -1, 0)) * t.rotation());
        }
    }
    // Has to stay last: the press test above needs the value from the previous frame.
    wasDown_ = down;
}

void ShowRandomCars::Describe(ClassBuilder<ShowRandomCars>& c) {
    c.Field("Main_Car", &ShowRandomCars::Main_Car);
    c.Field("Cars_Images", &ShowRandomCars::Cars_Images);
}

void ShowRandomCars::OnEnable() {
    // An empty list leaves the image as it is; without this check the pick below would index into
    // nothing.
    if (Cars_Images.empty()) return;
    if (Image* img = Main_Car.get())
        img->sprite = Cars_Images[static_cast<size_t>(Random::Range(0, static_cast<int>(Cars_Images.size())))];
}

void CustomizationButton_Selection::Describe(ClassBuilder<CustomizationButton_Selection>& c) {
    c.Field("_Wheels", &CustomizationButton_Selection::_Wheels);
    c.Field("_Steering", &CustomizationButton_Selection::_Steering);
    c.Field("_Color", &CustomizationButton_Selection::_Color);
    c.Field("_Config", &CustomizationButton_Selection::_Config);
    c.Field("Org_Wheels", &CustomizationButton_Selection::Org_Wheels);
    c.Field("Org_Steering", &CustomizationButton_Selection::Org_Steering);
    c.Field("Org_Color", &CustomizationButton_Selection::Org_Color);
    c.Field("Org_Config", &CustomizationButton_Selection::Org_Config);
    c.Op("Show_Originals", &CustomizationButton_Selection::Show_Originals);
}

// Puts the stored original sprites back on the four buttons. A button whose image is not set is
// skipped and the others are still restored.
void CustomizationButton_Selection::Show_Originals() {
    auto set = [](const Ref<Image>& img, const std::string& sprite) {
        if (Image* i = img.get()) i->sprite = sprite;
    };
    set(_Wheels, Org_Wheels);
    set(_Steering, Org_Steering);
    set(_Color, Org_Color);
    set(_Config, Org_Config);
}

void Cross_DelayActive::Describe(ClassBuilder<Cross_DelayActive>& c) {
    c.Field("_CrossButton", &Cross_DelayActive::_CrossButton);
    c.Field("_Timer", &Cross_DelayActive::_Timer);
    c.Op("ActivateButton", &Cross_DelayActive::ActivateButton);
}

// The button is hidden again each time the object is enabled, then appears after _Timer seconds.
void Cross_DelayActive::OnEnable() {
    SetActive(_CrossButton, false);
    Invoke("ActivateButton", _Timer);
}

void Cross_DelayActive::ActivateButton() { SetActive(_CrossButton, true); }

// =============================================================================================
// 4. gerage
// =============================================================================================

void gerage::Describe(ClassBuilder<gerage>& c) {
    c.Instance("instance", &gerage::instance);
    c.Field("taxis", &gerage::taxis);
    c.Field("taxi", &gerage::taxi);
    c.Field("buybtn", &gerage::buybtn);
    c.Field("playbtn", &gerage::playbtn);
    c.Field("locked", &gerage::locked);
    c.Field("leftbtn", &gerage::leftbtn);
    c.Field("rightbtn", &gerage::rightbtn);
    c.Field("crossbtn", &gerage::crossbtn);
    c.Field("price", &gerage::price);
    c.Field("storecam", &gerage::storecam);
    c.Op("left", &gerage::left);
    c.Op("right", &gerage::right);
    c.Op("buy", &gerage::buy);
    c.Op("select", &gerage::select);
    c.Op("cross", &gerage::cross);
    c.Op("activecamhori", &gerage::activecamhori);
}

void gerage::Awake() { instance = this; }

void gerage::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void gerage::Start() {
    Prefs::SetInt(keys::Touch, 0);
    // right() lowers the index, so its button starts hidden and is brought back by the first call
    // of left().
    SetActive(rightbtn, false);
}

// Display and buttons are worked out afresh each frame from `taxi` and the preferences. That is
// why left(), right() and buy() need not refresh them: a purchase shows on the next update.
void gerage::Update() {
    for (size_t i = 0; i < taxis.size(); ++i) SetActive(taxis[i], static_cast<int>(i) == taxi);
    // Taxi 0 is owned without any stored entry. The range test keeps the preference lookup, and
    // the price lookup below, to taxis 1 to 4.
    const bool owned = taxi == 0 || (taxi >= 1 && taxi <= 4 && Prefs::GetInt(keys::UnlockTaxi(taxi)) == 1);
    if (owned) {
        SetActive(buybtn, false);
        SetActive(playbtn, true);
        SetActive(locked, false);
    } else if (taxi >= 1 && taxi <= 4) {
        SetText(price, fmt::format("{}", kPrices[taxi]));
        SetActive(buybtn, true);
        SetActive(locked, true);
        SetActive(playbtn, false);
    }
}

// Steps up the list, despite its name. Going from 3 to 4 hides the left button, as 4 is the last
// priced taxi, and the right button is shown for the way back.
void gerage::left() {
    if (taxi <= 4) {
        ++taxi;
        SetActive(rightbtn, true);
        SetActive(leftbtn, taxi != 4);
    }
    log::Debug("{}", taxi);
}

void gerage::right() {
    if (taxi >= 0) {
        // The old value picks the buttons: from 1 the step lands on taxi 0 and hides the right
        // button, while from 3 it lands on 2 and both stay visible.
        const int old = taxi--;
        if (old == 1) {
            SetActive(leftbtn, true);
            SetActive(rightbtn, false);
        } else if (old >= 2) {
            SetActive(leftbtn, true);
            SetActive(rightbtn, true);
        }
    }
}

void gerage::buy() {
    // Taxi 0 has nothing to buy, and the check also keeps the index within the priced entries.
    if (taxi < 1 || taxi > 4) return;
    // This balance is kept under a different key from the TotalCash used by CarSelection, so the
    // two shops do not draw on the same entry.
    const int cash = Prefs::GetInt(keys::Cash);
    if (cash >= kPrices[taxi]) {
        Prefs::SetInt(keys::Cash, cash - kPrices[taxi]);
        Prefs::SetInt(keys::UnlockTaxi(taxi), 1);
    }
}

void gerage::select() {
    // An index outside 0 to 4 leaves the earlier choice stored. The scene is loaded in either
    // case, after the choice has been saved.
    if (taxi >= 0 && taxi <= 4) Prefs::SetInt(keys::Taxi, taxi);
    SceneManager::LoadScene(1);
}

void gerage::SetCamDrag(bool on) {
    if (GameObject* cam = storecam.get())
        if (Component* drag = cam->FindComponentByClass("camhorizantal")) drag->SetEnabled(on);
}

void gerage::cross() {
    Prefs::SetInt(keys::Touch, 0);
    SetCamDrag(false);
    // Camera dragging stays off for a quarter of a second after closing, then activecamhori
    // switches it on again.
    Invoke("activecamhori", 0.25f);
}

void gerage::activecamhori() { SetCamDrag(true); }

}  // namespace tg::menu
