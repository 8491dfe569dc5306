// The car panel's showroom: browse the ten cars, buy them with coins, open them with three
// rewarded videos, pick the one to drive; its small showroom companions; and the separate
// five-taxi garage with its own coins.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

#include <string>
#include <vector>

namespace tg::menu {

// One car of the showroom, set in the scene. A record with no behaviour; it sits on an object of
// its own so its fields can be read by name like any other scene data.
class Cars : public Component {
    TG_COMPONENT(Cars)
   public:
    static void Describe(ClassBuilder<Cars>& c);

    std::string CarName;
    Ref<GameObject> Car;        // not used by code
    Ref<GameObject> CarHvoer;   // not used by code
    std::string CarProperties;  // the stats card shown on the panel
    int carPrice = 0;           // coins
    bool isPurchased = false;   // bought during this visit; the stored key is what counts
};

class CarSelection : public Component {
    TG_COMPONENT(CarSelection)
   public:
    static void Describe(ClassBuilder<CarSelection>& c);

    static inline Ref<CarSelection> instance;
    static inline bool for_car_unlock = false;  // a car-unlock video is pending

    std::vector<Ref<Cars>> myCars;
    int SeclectedCarIndex = 0;
    Ref<Image> carProperties;
    Ref<Text> CarPrice;
    Ref<Text> watch_videos_For_this_car;
    Ref<Button> buy;
    Ref<Button> select;
    Ref<GameObject> notEnoughCash;
    Ref<Button> leftbtn;
    Ref<Button> rightbtn;
    std::vector<Ref<GameObject>> Cars_Transform;  // one display pose per car
    Ref<GameObject> VFX_SpawnPos;
    Ref<GameObject> MainMenuObjs;  // parent of everything the showroom creates
    Ref<GameObject> Cars_Temp;
    Ref<GameObject> VFX_Temp;
    Ref<GameObject> Environment_Temp;

    // Awake: publishes the instance; no car-unlock video pending.
    void Awake() override;
    // Start: car 0 owned, the stored car on display, the live showroom created.
    void Start() override;
    void OnDestroy() override;

    void SelectCar(int index);
    void leftButton();
    void RightButton();
    void CarPurChaseCheck();
    void PurchaseCar();
    void close_warning();
    void HideNoEnoughCash();
    void SelectedCar();
    void watch_video_for_unlock_car();
    void after_watch_video_to_unlock_car();
    void WatchVideo_Call();
    void After_WatchVideo();
    void Hide_RewardedDialog();
    void Enable_Kinematic();
    void leftrightcheck();

   private:
    bool ValidIndex(int index) const { return index >= 0 && static_cast<size_t>(index) < myCars.size(); }
    int LastIndex() const { return static_cast<int>(myCars.size()) - 1; }
    // The record of car `index`; null outside the list or when the scene left it empty.
    Cars* CarAt(int index) const { return ValidIndex(index) ? myCars[static_cast<size_t>(index)].get() : nullptr; }
};

// Turns a displayed car on its turntable, and by dragging.
class CarRotate : public Component {
    TG_COMPONENT(CarRotate)
   public:
    static void Describe(ClassBuilder<CarRotate>& c);
    int Speed = 10;              // degrees per second
    float rotationSpeed = 0.2f;  // degrees per unit of "Mouse X"
    bool isDrag = false;
    // Update: every frame: idle turn, or the drag while the pointer is held over the car.
    void Update() override;

   private:
    bool PointerOver() const;
    bool wasDown_ = false;
};

// A random car picture each time it is shown.
class ShowRandomCars : public Component {
    TG_COMPONENT(ShowRandomCars)
   public:
    static void Describe(ClassBuilder<ShowRandomCars>& c);
    Ref<Image> Main_Car;
    std::vector<std::string> Cars_Images;  // sprite names
    void OnEnable() override;
};

// Puts four tab buttons back to their unselected sprites.
class CustomizationButton_Selection : public Component {
    TG_COMPONENT(CustomizationButton_Selection)
   public:
    static void Describe(ClassBuilder<CustomizationButton_Selection>& c);
    Ref<Image> _Wheels, _Steering, _Color, _Config;
    std::string Org_Wheels, Org_Steering, Org_Color, Org_Config;
    void Show_Originals();
};

// A close button that appears `_Timer` seconds after its panel opens.
class Cross_DelayActive : public Component {
    TG_COMPONENT(Cross_DelayActive)
   public:
    static void Describe(ClassBuilder<Cross_DelayActive>& c);
    Ref<GameObject> _CrossButton;
    float _Timer = 2.0f;  // seconds, scaled time
    void OnEnable() override;
    void ActivateButton();
};

// A separate five-taxi garage with its own coin key; no menu panel opens it.
class gerage : public Component {
    TG_COMPONENT(gerage)
   public:
    static void Describe(ClassBuilder<gerage>& c);

    static inline Ref<gerage> instance;

    std::vector<Ref<GameObject>> taxis;  // five display objects
    int taxi = 0;                        // the one on display
    Ref<GameObject> buybtn, playbtn, locked, leftbtn, rightbtn, crossbtn;
    Ref<Text> price;
    Ref<GameObject> storecam;  // the garage camera with its drag control ("camhorizantal")

    static constexpr int kPrices[5] = {0, 100000, 150000, 200000, 250000};

    void Awake() override;
    // Start: the drag flag cleared, the right arrow hidden.
    void Start() override;
    // Update: every frame: only the displayed taxi shown, with its buy or play state.
    void Update() override;
    void OnDestroy() override;

    void left();
    void right();
    void buy();
    void select();
    void cross();
    void activecamhori();

   private:
    void SetCamDrag(bool on);
};

}  // namespace tg::menu

using tg::menu::CarRotate;
using tg::menu::Cars;
using tg::menu::CarSelection;
using tg::menu::Cross_DelayActive;
using tg::menu::CustomizationButton_Selection;
using tg::menu::ShowRandomCars;
using tg::menu::gerage;
