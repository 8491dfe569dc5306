// Index
//   1. Helpers
//   2. The free wheel
//   3. The lottery
//   4. The picker wheel
//   5. Timed rewards on the daily-reward panel
//   6. BuildMenuOffers, BuildGamePlayOffers
#include "menu/MenuController.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/packages/PickerWheel.h"
#include "platform/packages/ScrollSnap.h"
#include "platform/packages/TimedRewards.h"
#include "rewards/Demo.h"
#include "rewards/SlideSpinManager.h"
#include "rewards/SpinWheelArt.h"
#include "rewards/TimedPrizeHook.h"
#include "rewards/WheelManager.h"
#include "rewards/grantreward.h"
#include "scenes/ExtrasBuild.h"
#include "scenes/UiBuild.h"

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

namespace tg::scenes {

namespace {

using namespace tg::rewards;

// =============================================================================================
// 1. Helpers
// =============================================================================================

constexpr Color kPanelColor = ui::kMenuPanel;
using ui::kGold;
using ui::kGreen;
using ui::kVideo;
constexpr Color kClose = ui::kSecondary;
constexpr Color kWheel{0.85f, 0.45f, 0.1f, 1};
constexpr Color kPointer{0.95f, 0.2f, 0.2f, 1};

// Builds the shell the three offer panels share: a child of the canvas stretched over it, with a
// gold title near the top. The caller fills it with its own controls and keeps the returned object
// as their parent.
GameObject* OfferPanel(World& w, GameObject* canvas, const std::string& name, const std::string& title) {
    GameObject* p = ui::Panel(w, canvas, name, "stretch", {0, 0, 0}, {0, 0, 0}, kPanelColor);
    ui::Label(w, p, "Title", title, "top-centre", {0, -95, 0}, {480, 50, 0}, 36, kGold);
    // Hidden from the start, so the rest of the panel is built while it is inactive. It appears
    // when the listener set by OpenButton activates it.
    p->SetActive(false);
    return p;
}

// A drawn pointer over a wheel. The pointer's letter stays its text, unseen: the mark is drawn.
void PointerMark(World& w, Text* pointer) {
    // Only the letter's alpha goes to zero. The object itself has to stay active, because the
    // drawn mark is its child and would vanish with it.
    pointer->color.a = 0;
    ui::Icon(ui::Panel(w, pointer->gameObject(), "PointerMark", "centre", {0, -4, 0}, {48, 44, 0}, kPointer), "pointer");
}

// One diameter serves as both width and height, so the shape stays round. The object is returned
// so that callers can hang components on it or swap the sprite, as both wheels do.
GameObject* Circle(World& w, GameObject* parent, const std::string& name, Vec3 at, float diameter, Color color) {
    GameObject* c = ui::Panel(w, parent, name, "centre", at, {diameter, diameter, 0}, color);
    c->GetComponent<Image>()->sprite = "circle";
    return c;
}

// The panel's close button: hides it and shows the coins it may have paid on every coin text.
Button* CloseButton(World& w, GameObject* panel, Component* owner) {
    // The button is made with no target and an empty method name; what it does comes entirely from
    // the listener added below.
    Button* b = ui::Dress(ui::MakeButton(w, panel, "CloseButton", "CLOSE", "top-left", {110, -150, 0}, {160, 56, 0}, nullptr, ""), kClose,
                          "close");
    // The listener outlives this function, so it holds a Ref and asks it for the panel at click
    // time, doing nothing to the panel if that yields null.
    Ref<GameObject> p(panel);
    b->AddListener(owner, [p] {
        if (GameObject* o = p.get()) o->SetActive(false);
        // The menu controller is looked up on each click, not captured, and a null instance just
        // skips the refresh.
        if (menu::MenuController* mc = menu::MenuController::instance.get()) mc->update_earnings();
    });
    return b;
}

// A main-page button that opens one offer panel.
void OpenButton(World& w, GameObject* page, const std::string& name, const std::string& label, float y, GameObject* panel,
                Component* owner, const char* icon) {
    // Anchored to the middle of the page's left edge, so y is the offset from mid-height and the
    // only part of the position that differs between the offer buttons.
    Button* b = ui::Dress(ui::MakeButton(w, page, name, label, "middle-left", {150, y, 0}, {240, 56, 0}, nullptr, ""), kVideo, icon);
    Ref<GameObject> p(panel);
    // Only activates the panel: the page behind it is not hidden, and closing is left to the
    // panel's own button.
    b->AddListener(owner, [p] {
        if (GameObject* o = p.get()) o->SetActive(true);
    });
}

// Moves `o` to the end of its parent's children, so it is drawn over what was built after it.
void BringToFront(GameObject* o) {
    // Null and parentless objects are ignored, so a caller can pass a lookup result straight in.
    // When several siblings are moved in turn, the last one moved ends up on top.
    if (!o || !o->parent()) return;
    GameObject* parent = o->parent();
    // The parent was read beforehand because this line clears it. Detaching first is what makes
    // the next line add the object again at the end.
    o->SetParent(nullptr);
    o->SetParent(parent);
}

// =============================================================================================
// 2. The free wheel
// =============================================================================================

WheelManager* BuildFreeWheel(World& w, GameObject* canvas) {
    // Builds the panel and returns the manager, which sits on the wheel, not on the panel. Whoever
    // needs the panel must therefore go through the wheel's parent, as BuildMenuOffers does.
    GameObject* p = OfferPanel(w, canvas, "FreeWheelPanel", "FREE SPIN");
    ui::Label(w, p, "Hint", "SPIN FOR FREE COINS", "top-centre", {0, -140, 0}, {480, 34, 0}, 24, ui::kMuted);
    GameObject* wheel = Circle(w, p, "Wheel", {-170, -20, 0}, 340, kWheel);
    wheel->GetComponent<Image>()->sprite = "circle sectors";  // coloured sectors between its labels
    auto* wm = wheel->AddComponent<WheelManager>();
    wm->PublishWheel();
    auto* art = wheel->AddComponent<SpinWheelArt>();
    // Keeps the labels on the disc: the wheel's radius is 170, and a 90-wide label centred 120 out
    // at the side spans 75 to 165, clear of the 35-radius hub.
    art->radius = 120;
    for (size_t k = 0; k < WheelManager::kPrizes.size(); ++k) {
        // The text comes from the manager's own prize table, in its order, so the sectors cannot
        // disagree with it. All labels are made at the centre and spread out by Place once the
        // list is full.
        Text* t = ui::Label(w, wheel, fmt::format("Sector_{}", k + 1), std::to_string(WheelManager::kPrizes[k]), "centre", {0, 0, 0},
                            {90, 40, 0}, 26);
        art->labels.emplace_back(t->gameObject());
    }
    // Round the wheel from the start: it only places them once shown, and a video can be up over
    // it before then.
    art->Place();
    // A child of the panel, not of the wheel, so it does not turn with it; being built later, it
    // is drawn over the wheel's middle.
    Circle(w, p, "Hub", {-170, -20, 0}, 70, {0.25f, 0.2f, 0.2f, 1});
    // The wheel's top edge is at -20 + 170 = 150. A 44-high pointer centred at 172 reaches down to
    // 150, and the mark, set 4 lower, just overlaps the rim.
    PointerMark(w, ui::Label(w, p, "Pointer", "V", "centre", {-170, 172, 0}, {60, 44, 0}, 40, kPointer));

    ui::Label(w, p, "WonCaption", "WON THIS VISIT", "centre", {280, 90, 0}, {280, 40, 0}, 24, ui::kMuted);
    wm->text = ui::Label(w, p, "Money", "0", "centre", {280, 40, 0}, {280, 56, 0}, 44, kGold);
    ui::Icon(wm->text->gameObject(), "coin");
    wm->spin = ui::Dress(ui::MakeButton(w, p, "SpinButton", "SPIN", "centre", {280, -50, 0}, {260, 84, 0}, wm, "Spin"), kGreen, "spin");
    wm->totalcashStr = "TotalCash";
    CloseButton(w, p, wm);

    // Built last so that it is drawn over the wheel and the buttons, which it partly covers.
    GameObject* popup = ui::Panel(w, p, "WinPopup", "centre", {0, 0, 0}, {520, 300, 0}, {0.15f, 0.17f, 0.24f, 0.98f});
    ui::Label(w, popup, "Caption", "YOU WON", "top-centre", {0, -50, 0}, {460, 50, 0}, 34);
    wm->winT = ui::Label(w, popup, "WinText", "0", "centre", {0, 10, 0}, {460, 70, 0}, 56, kGold);
    ui::Icon(wm->winT->gameObject(), "coin");
    ui::MakeButton(w, popup, "OkButton", "OK", "bottom-centre", {0, 50, 0}, {200, 60, 0}, wm, "OkWin", Arg::None(), kGreen);
    // Hidden separately from its panel, so opening the panel does not bring up the win message.
    popup->SetActive(false);
    wm->win = popup;
    return wm;
}

// =============================================================================================
// 3. The lottery
// =============================================================================================

SlideSpinManager* BuildLottery(World& w, GameObject* canvas) {
    // Prizes from left to right. Here they reach the lottery only as the text of the cells'
    // labels, not as numbers.
    static constexpr int kPrizes[] = {100, 200, 50, 500, 150, 1000, 250, 300};
    GameObject* p = OfferPanel(w, canvas, "LotteryPanel", "LOTTERY");
    ui::Label(w, p, "Hint", "WATCH A VIDEO: THE LIGHT STOPS ON YOUR PRIZE", "top-centre", {0, -140, 0}, {480, 34, 0}, 20, ui::kMuted);
    // Unlike the free wheel's manager, this one sits on the panel itself, so its own object is
    // what the open button activates.
    auto* lottery = p->AddComponent<SlideSpinManager>();
    GameObject* strip = ui::Panel(w, p, "Strip", "centre", {0, 10, 0}, {960, 160, 0});
    auto* snap = strip->AddComponent<ScrollSnap>();
    snap->selectedColor = kGold;
    constexpr int n = static_cast<int>(std::size(kPrizes));
    for (int i = 0; i < n; ++i) {
        // Eight cells 120 apart run from -420 to 420, centred on the strip. At 112 wide they leave
        // gaps of 8, and the outer edges at 476 stay inside the strip's half-width of 480. Another
        // prize would need a new start and step.
        const Vec3 at(-420.0f + 120.0f * static_cast<float>(i), 0, 0);
        GameObject* cell = ui::Panel(w, strip, fmt::format("Panel_{}", i + 1), "centre", at, {112, 150, 0}, snap->unselectedColor);
        // The coin must be created before the prize box, since creation order gives the child
        // indices noted here.
        ui::Icon(Circle(w, cell, "Coin", {0, 30, 0}, 54, {1, 0.85f, 0.25f, 1}), "coin");  // child 0
        GameObject* prize = ui::Panel(w, cell, "Prize", "centre", {0, -35, 0}, {108, 50, 0});  // child 1
        ui::Label(w, prize, "Amount", std::to_string(kPrizes[i]), "centre", {0, 0, 0}, {108, 50, 0}, 28);
        // Both lists get the same cell in the same pass, so one index means the same cell in the
        // snap and in the lottery.
        snap->panels.emplace_back(cell);
        lottery->scrollbuttons.emplace_back(cell);
    }
    lottery->scrollSnap = snap;
    lottery->start = ui::Dress(ui::MakeButton(w, p, "StartButton", "PLAY (VIDEO)", "bottom-centre", {0, 120, 0}, {300, 84, 0}, lottery,
                                              "startSpin"),
                               kVideo, "video");
    lottery->_cross = CloseButton(w, p, lottery);
    return lottery;
}

// =============================================================================================
// 4. The picker wheel
// =============================================================================================

Demo* BuildPickerWheel(World& w, GameObject* canvas) {
    // Amounts and chances (relative weights, summing to 100).
    static const WheelPiece kPieces[] = {{"50", 50, 25}, {"100", 100, 22}, {"150", 150, 16}, {"200", 200, 12},
                                         {"250", 250, 10}, {"500", 500, 8},  {"1000", 1000, 5}, {"2000", 2000, 2}};
    GameObject* p = OfferPanel(w, canvas, "PickerWheelPanel", "LUCKY WHEEL");
    ui::Label(w, p, "Hint", "WATCH A VIDEO TO SPIN", "top-centre", {0, -140, 0}, {480, 34, 0}, 24, ui::kMuted);
    auto* demo = p->AddComponent<Demo>();
    GameObject* wheel = Circle(w, p, "Wheel", {-170, -20, 0}, 340, {0.3f, 0.45f, 0.85f, 1});
    wheel->GetComponent<Image>()->sprite = "circle sectors";
    auto* picker = wheel->AddComponent<PickerWheel>();
    picker->labelRadius = 120;
    // Each label starts where the wheel at rest puts it (clockwise from the top): the wheel only
    // places them once it runs, and a video can be up over it before then.
    const float slice = glm::radians(360.0f / static_cast<float>(std::size(kPieces)));
    for (const WheelPiece& piece : kPieces) {
        // The size before the push is this piece's index. With eight pieces a slice is 45 degrees:
        // the first sits at the top (0, 120), the second near (85, 85), the third at the right
        // (120, 0). Sine for x and cosine for y give the clockwise order.
        const float a = slice * static_cast<float>(picker->pieces.size());
        const Vec3 at(picker->labelRadius * std::sin(a), picker->labelRadius * std::cos(a), 0);
        // Must come after the angle is computed and before the label is named: the grown size
        // makes the names start at Piece_1.
        picker->pieces.push_back(piece);
        picker->pieceLabels.emplace_back(
            ui::Label(w, wheel, fmt::format("Piece_{}", picker->pieces.size()), piece.label, "centre", at, {90, 40, 0}, 26));
    }
    Circle(w, p, "Hub", {-170, -20, 0}, 70, {0.2f, 0.2f, 0.3f, 1});
    PointerMark(w, ui::Label(w, p, "Pointer", "V", "centre", {-170, 172, 0}, {60, 44, 0}, 40, kPointer));
    demo->pickerWheel = picker;
    // Made without a handler and handed over through a field, whereas the free wheel's button
    // names its method directly.
    demo->uiSpinButton = ui::Dress(ui::MakeButton(w, p, "SpinButton", "SPIN (VIDEO)", "centre", {280, -50, 0}, {280, 84, 0}, nullptr, ""),
                                   kVideo, "video");
    demo->uiCrossButton = CloseButton(w, p, demo);
    return demo;
}

// =============================================================================================
// 5. Timed rewards on the daily-reward panel
// =============================================================================================

void BuildTimedRewards(World& w, GameObject* panel) {
    auto* timed = panel->AddComponent<TimedRewards>();
    timed->prizes = {{"points", 50}, {"points", 100}, {"points", 150}, {"points", 200}, {"points", 300}};
    timed->claimInterval = 60.0f;
    for (size_t i = 0; i < timed->prizes.size(); ++i) {
        // Five tiles 110 apart run from -220 to 220, with gaps of 10 between them. The start value
        // centres exactly five, so changing the number of prizes means changing it too.
        const Vec3 at(-220.0f + 110.0f * static_cast<float>(i), -5, 0);
        GameObject* tile = ui::Panel(w, panel, fmt::format("Prize_{}", i + 1), "centre", at, {100, 74, 0}, timed->tileColor);
        ui::Label(w, tile, "Amount", fmt::format("{}\nPOINTS", timed->prizes[i].amount), "centre", {0, 0, 0}, {96, 70, 0}, 20);
        // Kept in the same order as the prizes, so tile i shows prize i.
        timed->prizeTiles.emplace_back(tile->GetComponent<Image>());
    }
    timed->claimButton = ui::MakeButton(w, panel, "ClaimButton", "CLAIM", "bottom-centre", {-210, 50, 0}, {180, 60, 0}, timed, "Claim",
                                        Arg::None(), kGreen);
    timed->statusText = ui::Label(w, panel, "Status", "READY", "bottom-centre", {210, 50, 0}, {180, 60, 0}, 22);
    panel->AddComponent<TimedPrizeHook>()->timedRewards = timed;
}

}  // namespace

// =============================================================================================
// 6. BuildMenuOffers, BuildGamePlayOffers
// =============================================================================================

void BuildMenuOffers(World& w) {
    // Needs the canvas, main page and daily-reward panel to exist already. The parts are
    // independent: a missing page skips the wheels and lottery, a missing daily panel skips the
    // timed rewards, and the grantreward object is created either way.
    GameObject* canvas = w.FindObject("/Canvas");
    GameObject* page = w.FindObject("/Canvas/MainPage");
    if (!canvas || !page) {
        log::Error("\"Main Menu\" has no /Canvas/MainPage: the coin wheels and lottery are not built");
    } else {
        WheelManager* wheel = BuildFreeWheel(w, canvas);
        SlideSpinManager* lottery = BuildLottery(w, canvas);
        Demo* picker = BuildPickerWheel(w, canvas);
        // The three buttons step down by 68 (102, 34, -34), which leaves 12 between buttons 56
        // high.
        OpenButton(w, page, "FreeWheelButton", "FREE SPIN", 102, wheel->gameObject()->parent(), wheel, "wheel");
        OpenButton(w, page, "LotteryButton", "LOTTERY", 34, lottery->gameObject(), lottery, "ticket");
        OpenButton(w, page, "PickerWheelButton", "LUCKY WHEEL", -34, picker->gameObject(), picker, "star");
        // The reward message and the loading screens stay over the offer panels.
        for (const char* over : {"RewardedPanel", "loadingPanel", "loading_for_ads"}) BringToFront(canvas->Find(over));
    }
    if (GameObject* daily = w.FindObject("/Canvas/DailyRewardPanel")) BuildTimedRewards(w, daily);
    else log::Error("\"Main Menu\" has no /Canvas/DailyRewardPanel: timed rewards are not built");
    // Built after the menu's managers, so it starts after them.
    w.CreateObject("grantreward")->AddComponent<grantreward>();
}

void BuildGamePlayOffers(World& w) {
    // An object of that name already at the scene's root is reused; one is created only when the
    // lookup finds none.
    GameObject* o = w.FindObject("/grantreward");
    if (!o) o = w.CreateObject("grantreward");
    o->AddComponent<grantreward>();
}

}  // namespace tg::scenes
