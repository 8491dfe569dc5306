#include "scenes/GamePlayRewards.h"

#include "gameplay/GameController.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Render.h"
#include "platform/engine/World.h"
#include "platform/packages/Tween.h"
#include "rewards/DoubleReward_TimerOnWin.h"
#include "rewards/GamePlay_AdButtons.h"
#include "rewards/GamePlay_Monetize.h"
#include "rewards/GiftBox_TimerGamePlay.h"
#include "rewards/Show_GamePlayInterstitialAD.h"
#include "rewards/XmultiScript.h"
#include "scenes/UiBuild.h"
#include "state/Keys.h"
#include "state/Loading.h"

#include <fmt/format.h>

namespace tg::scenes {

void ScreenAnimationEvent::Describe(ClassBuilder<ScreenAnimationEvent>& c) { c.Field("delay", &ScreenAnimationEvent::delay); }

void ScreenAnimationEvent::OnEnable() { StartRoutine(Play()); }

Routine ScreenAnimationEvent::Play() {
    co_await WaitRealSeconds(delay);
    for (const UIBinding& b : onEvent) b.Call();
}

void GamePlayAdWarning::Describe(ClassBuilder<GamePlayAdWarning>& c) { c.Op("ResumeIfStillUp", &GamePlayAdWarning::ResumeIfStillUp); }

void GamePlayAdWarning::ResumeIfStillUp() {
    rewards::Show_GamePlayInterstitialAD* pacer = rewards::Show_GamePlayInterstitialAD::instance.get();
    if (!pacer || pacer->GamePlay_InterstitialScreen.get() != gameObject() || !gameObject()->activeSelf()) return;
    log::Info("gameplay interstitial skipped: no network");
    pacer->_Restart_Timer();
}

void EndScreenShown::Describe(ClassBuilder<EndScreenShown>& c) {
    c.Field("win", &EndScreenShown::win);
    c.Field("fail", &EndScreenShown::fail);
    c.Field("clock", &EndScreenShown::clock);
}

namespace {
void ShowGroup(GameObject* o, bool shown) {
    if (!o) return;
    CanvasGroup* g = o->GetComponent<CanvasGroup>();  // given when the level is built
    if (!g) return;
    g->alpha = shown ? 1.0f : 0.0f;
    g->blocksRaycasts = shown;
}
}  // namespace

void EndScreenShown::Refresh() {
    const bool won = win.get() && win->activeInHierarchy();
    const bool failed = fail.get() && fail->activeInHierarchy();
    ShowGroup(fail.get(), !won);
    ShowGroup(clock.get(), !won && !failed);
}

void HidesWhileShown::Describe(ClassBuilder<HidesWhileShown>& c) { c.Field("others", &HidesWhileShown::others); }

void HidesWhileShown::Show(bool shown) {
    for (const Ref<GameObject>& o : others) ShowGroup(o.get(), shown);
}

void WinCoinsSummary::Describe(ClassBuilder<WinCoinsSummary>& c) { c.Field("lines", &WinCoinsSummary::lines); }

void WinCoinsSummary::Update() {
    const std::string text =
        fmt::format("LEVEL REWARD  {}    TOTAL  {}", Prefs::GetInt(keys::ThisLevelCash), Prefs::GetInt(keys::TotalCash));
    for (const Ref<Text>& line : lines)
        if (Text* t = line.get()) t->text = text;
}

namespace {

// The confirm button of the instruction panel: play starts there.
Button* InstructionConfirm(GameController& gc) {
    GameObject* panel = gc.InstrcutionPanel.get();
    if (!panel) return nullptr;
    for (Button* b : panel->GetComponentsInChildren<Button>(true))
        for (const UIBinding& on : b->onClick)
            if (on.op == "Instruction_OK") return b;
    return nullptr;
}

void BuildGiftBox(World& w, GameController& gc, GamePlay_Monetize& monetize) {
    GameObject* ui = gc.gamePlayUI.get();
    // The cycle lives on an object that pause never hides, so it survives every pause; only its
    // button sits in the driving display.
    auto* gift = w.CreateObject("GiftBox_TimerGamePlay")->AddComponent<GiftBox_TimerGamePlay>();
    Button* button = ui::MakeButton(w, ui, "GiftButton", "GIFT", "middle-left", {85, 98, 0}, {130, 56, 0}, &monetize,
                                    "Reward_GamePlay", Arg::None(), ui::kVideo);
    ui::Icon(button->gameObject(), "gift");
    button->gameObject()->AddComponent<Animator>()->controller = "TimerButton";
    gift->timerButton = button;
    gift->rewardedVideoButton = button;
    gift->timerText = ui::Label(w, button->gameObject(), "Timer", "00:30", "bottom-centre", {0, 11, 0}, {110, 18, 0}, 15);
    if (Button* ok = InstructionConfirm(gc)) ok->onClick.push_back({gift, "Start_Timer", Arg::None(), false});
    else log::Warn("GamePlay: no instruction confirm button; the gift box will not start");
}

GamePlay_AdButtons* BuildSmoke(World& w, GameController& gc) {
    auto* buttons = w.CreateObject("GamePlay_AdButtons")->AddComponent<GamePlay_AdButtons>();
    // Exhaust smoke in front of the chase camera, just behind the taxi it follows.
    GameObject* smoke = w.CreateObject("Smoke", w.FindObject("/Main Camera"));
    smoke->transform().localPosition = Vec3(0, -1.8f, 4.5f);
    smoke->AddComponent<ParticleSystem>()->startColor = Color{0.6f, 0.6f, 0.62f, 0.7f};
    smoke->SetActive(false);
    buttons->_SmokeOBJ = smoke;
    ui::Dress(ui::MakeButton(w, gc.gamePlayUI.get(), "SmokeButton", "SMOKE", "middle-right", {-156, 27, 0}, {92, 50, 0}, buttons,
                             "Smoke_Spawn"),
              ui::kSecondary, "smoke");
    return buttons;
}

// Every taxi carries the spin that the spin control restarts: one turn about its own vertical
// axis, from the heading it has when the control is pressed (the car may have driven since the
// last spin), ending on that heading again.
void BuildSpin(World& w, GameController& gc, GamePlay_AdButtons& buttons) {
    for (const Ref<GameObject>& car : gc.player) {
        GameObject* taxi = car.get();
        if (!taxi) continue;
        auto* spin = taxi->AddComponent<TweenAnimation>();
        spin->id = GamePlay_AdButtons::kSpinTween;
        spin->property = TweenAnimation::Property::Rotation;
        spin->by = Vec3(0, 360, 0);
        spin->duration = 1.0f;
        spin->ease = TweenAnimation::Ease::InOutQuad;
        spin->fromCurrentPose = true;
    }
    ui::Dress(ui::MakeButton(w, gc.gamePlayUI.get(), "SpinButton", "SPIN", "middle-right", {-58, 27, 0}, {92, 50, 0}, &buttons,
                             "Vehicle_Rotation"),
              ui::kSecondary, "spin");
}

// The reward hint shows with the driving display; a tap puts it away for the rest of the level.
void BuildRewardHint(GamePlay_Monetize& monetize) {
    GameObject* hint = monetize.gamePlayReward_txt.get();
    if (!hint) return;
    hint->SetActive(true);
    hint->AddComponent<Button>()->onClick.push_back({&monetize, "GamePlayRewarded_Txt", Arg::None(), false});
}

// The warning screen asks for the interstitial at the end of its real-time animation, and
// resumes play itself when that request could not be made.
void WireAdWarning(rewards::Show_GamePlayInterstitialAD& pacer) {
    GameObject* screen = pacer.GamePlay_InterstitialScreen.get();
    if (!screen) return;
    auto* gp = screen->AddComponent<LoadingAnimationGP_AD>();
    auto* fallback = screen->AddComponent<GamePlayAdWarning>();
    auto* anim = screen->AddComponent<ScreenAnimationEvent>();
    anim->onEvent.push_back({gp, "ShowAD", Arg::None(), false});
    anim->onEvent.push_back({fallback, "ResumeIfStillUp", Arg::None(), false});
}

// A video button on a countdown panel stops that panel's countdown once pressed: otherwise the
// countdown asks for the same video again when it runs out, and the win's double reward pays twice.
void WireCountdownButtons(World& w) {
    for (DoubleReward_TimerOnWin* timer : w.FindObjectsOfType<DoubleReward_TimerOnWin>(true)) {
        for (Button* b : timer->gameObject()->GetComponentsInChildren<Button>(true)) {
            bool video = false;
            for (const UIBinding& on : b->onClick) video = video || on.op == "double_reward_video" || on.op == "Reward_RespawnGame";
            if (video) b->onClick.push_back({timer, "Stop_Timer", Arg::None(), false});
        }
    }
}

}  // namespace

void BuildGamePlayRewards(World& w) {
    GameController* gc = w.FindObjectOfType<GameController>(true);
    GamePlay_Monetize* monetize = w.FindObjectOfType<GamePlay_Monetize>(true);
    rewards::Show_GamePlayInterstitialAD* pacer = w.FindObjectOfType<rewards::Show_GamePlayInterstitialAD>(true);
    if (!gc || !monetize || !pacer || !gc->gamePlayUI) {
        log::Error("GamePlay: the level's controller, offers or pacer are missing; no reward extras built");
        return;
    }
    BuildGiftBox(w, *gc, *monetize);
    BuildSpin(w, *gc, *BuildSmoke(w, *gc));
    BuildRewardHint(*monetize);
    WireAdWarning(*pacer);
    WireCountdownButtons(w);
    // Published when created, like the level's other managers, although its panel first shows
    // (and wakes it) only with the win screen: the panel chain reaches it from the level's start.
    if (XmultiScript* x = w.FindObjectOfType<XmultiScript>(true)) XmultiScript::instance = x;
}

}  // namespace tg::scenes
