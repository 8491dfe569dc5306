/*
 * Lays out the opening screen as one full-window panel with two children: the consent panel, left
 * showing, and the loading panel, built complete but switched off. The LoadMenu component on the
 * outer panel is the target of every button here and is handed both panels at the end. The loading
 * panel carries components of its own, which get pointers to the bars and texts built for them.
 */
#include "scenes/SplashScene.h"

#include "scenes/SceneBuilders.h"
#include "scenes/UiBuild.h"
#include "state/Loading.h"

namespace tg::scenes {

namespace {
constexpr const char* kPolicy =
    "Taxi Game keeps your progress on this device only. To keep the game free it shows ads and "
    "sends anonymous usage statistics (screens visited, levels played, ads watched) to our ad and "
    "analytics partners. No account, name or contact details are collected. Tap Accept to agree, "
    "or close this panel to decide next time.";
}

void BuildSplash(World& w) {
    EnsureManagers(w);
    GameObject* canvas = ui::Canvas(w, "Canvas");
    GameObject* menuObj = ui::Panel(w, canvas, "LoadMenu", "stretch", {0, 0, 0}, {0, 0, 0}, {0.06f, 0.07f, 0.12f, 1});
    // Added before the buttons, because each of them takes this pointer as its click target.
    auto* menu = menuObj->AddComponent<LoadMenu>();

    // The consent panel.
    GameObject* privacy = ui::Panel(w, menuObj, "privacy_panel", "centre", {0, 0, 0}, {760, 460, 0}, {0.12f, 0.14f, 0.2f, 0.97f});
    ui::Label(w, privacy, "Title", "Privacy Policy", "top-centre", {0, -40, 0}, {700, 50, 0}, 34);
    ui::Label(w, privacy, "PolicyText", kPolicy, "centre", {0, 10, 0}, {680, 240, 0}, 20);
    // The operation to call on menu is passed as a string, so a misspelt name still compiles.
    ui::Dress(ui::MakeButton(w, privacy, "AcceptButton", "Accept", "bottom-centre", {0, 50, 0}, {240, 64, 0}, menu, "Accept_policy"),
              ui::kPrimary, "check");
    // The label is empty, so the icon is the button's whole face. Its centre is 34 in from both
    // edges and half its size is 24, which leaves a gap of 10.
    ui::Dress(ui::MakeButton(w, privacy, "CloseButton", "", "top-right", {-34, -34, 0}, {48, 48, 0}, menu, "cross"), ui::kSecondary,
              "close");
    // Hidden test buttons: invisible corners that open the mediation debuggers.
    ui::MakeButton(w, privacy, "DebuggerButton1", "", "bottom-left", {30, 30, 0}, {60, 60, 0}, menu, "MediationDebugger1",
                   Arg::None(), {0, 0, 0, 0});
    ui::MakeButton(w, privacy, "DebuggerButton2", "", "bottom-right", {-30, 30, 0}, {60, 60, 0}, menu, "MediationDebugger2",
                   Arg::None(), {0, 0, 0, 0});

    // The loading panel, shown by LoadMenu once consent has been given or declined.
    GameObject* loadingPanel = ui::Panel(w, menuObj, "loading_panel", "stretch", {0, 0, 0}, {0, 0, 0}, {0.06f, 0.07f, 0.12f, 1});
    ui::Label(w, loadingPanel, "GameTitle", "TAXI GAME", "centre", {0, 120, 0}, {800, 100, 0}, 64, {1, 0.8f, 0.1f, 1});
    ui::Panel(w, loadingPanel, "BarBack", "bottom-centre", {0, 120, 0}, {820, 36, 0}, {0.2f, 0.2f, 0.25f, 1});
    // Same anchor and offset as BarBack but 20 narrower and 12 lower, so a rim of 10 shows at the
    // ends and 6 above and below.
    auto* bar = ui::Bar(w, loadingPanel, "bar", "bottom-centre", {0, 120, 0}, {800, 24, 0});
    auto* pct = ui::Label(w, loadingPanel, "percentage", "0", "bottom-centre", {0, 170, 0}, {200, 40, 0}, 28);
    auto* l = loadingPanel->AddComponent<loading>();
    l->bar = bar;
    l->percentage = pct;
    // A thin strip under the title that only fills, to show the game is alive while the main bar
    // creeps; its text step is left for a scene binding.
    GameObject* strip = ui::Panel(w, loadingPanel, "LoadingAnimation", "centre", {0, 40, 0}, {300, 40, 0}, {0, 0, 0, 0});
    auto* anim = strip->AddComponent<LoadingAnimation>();
    anim->loadingBar = ui::Bar(w, strip, "loadingBar", "top-centre", {0, 0, 0}, {300, 6, 0}, {1, 0.8f, 0.1f, 1});
    anim->loadingText = ui::Label(w, strip, "loadingText", "", "bottom-centre", {0, 0, 0}, {200, 28, 0}, 18);
    // Panel has no active argument, unlike Widget, so the hiding is done by hand here.
    loadingPanel->SetActive(false);

    menu->privacy_panel = privacy;
    menu->loading_panel = loadingPanel;
}

}  // namespace tg::scenes
