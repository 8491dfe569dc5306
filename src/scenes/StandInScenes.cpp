/*
 * Builds a minimal menu from a title, a line describing the saved choice and one button. The
 * component reads the choice from Prefs once, in Start, and writes it into the label. A click
 * calls its Play operation by name, which activates the loading panel, and the `loading` component
 * there holds the bar and percentage.
 */
#include "scenes/StandInScenes.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "state/Keys.h"
#include "state/Loading.h"

#include <fmt/format.h>

namespace tg::scenes {

namespace {

// The stand-in menu's one action: show the loading bar, which loads "GamePlay" when full.
class StandIn_MainMenu : public Component {
    TG_COMPONENT(StandIn_MainMenu)
   public:
    // Publishes the fields and Play under string names; the button's binding refers to Play by
    // that string, so the two must stay the same.
    static void Describe(ClassBuilder<StandIn_MainMenu>& c) {
        c.Field("loadingPanel", &StandIn_MainMenu::loadingPanel);
        c.Field("chosen", &StandIn_MainMenu::chosen);
        c.Op("Play", &StandIn_MainMenu::Play);
    }
    Ref<GameObject> loadingPanel;
    Ref<Text> chosen;
    // Start: in the menu's first frame: names what Play will start.
    void Start() override {
        Text* t = chosen.get();
        if (!t) return;
        const int mode = Prefs::GetInt(keys::Mode);
        // Null unless mode is 1 to 3, which also keeps the names lookup below in range. Levels are
        // stored from 0 and shown from 1: mode 2 with stored level 3 reads "Career level 4", while
        // mode 0 reads "no mode level 0".
        const keys::ModeKeys* k = keys::ForMode(mode);
        const char* names[] = {"no mode", "Training", "Career", "Time trial"};
        if (Prefs::GetInt(keys::FreeMode) != 0) t->text = "Free mode";
        else t->text = fmt::format("{} level {}", k ? names[mode] : names[0], k ? Prefs::GetInt(k->currentLevel) + 1 : 0);
        // Added to both forms of the text; car index 0 shows as "car 1".
        t->text += fmt::format(", car {}", Prefs::GetInt(keys::SelectedCar) + 1);
    }
    void Play() {
        if (GameObject* p = loadingPanel.get()) p->SetActive(true);
    }
};

GameObject* Canvas(World& w) {
    GameObject* c = w.CreateObject("Canvas");
    c->AddComponent<UIRect>()->anchor = "stretch";
    // Qualified because the plain name finds this function, not the component.
    c->AddComponent<tg::Canvas>();
    return c;
}

// The anchor is left at the UIRect default; only the offset and the size are set.
Text* Label(World& w, GameObject* parent, const char* name, const std::string& text, Vec3 offset, int size) {
    GameObject* o = w.CreateObject(name, parent);
    auto* r = o->AddComponent<UIRect>();
    r->offset = offset;
    r->size = Vec3(700, 50, 0);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    return t;
}

// An inactive loading panel with its bar and percentage.
GameObject* LoadingPanel(World& w, GameObject* parent) {
    GameObject* p = w.CreateObject("loading_panel", parent);
    p->AddComponent<UIRect>()->anchor = "stretch";
    p->AddComponent<Image>()->color = Color{0.04f, 0.05f, 0.08f, 1};
    GameObject* barObj = w.CreateObject("Bar", p);
    barObj->AddComponent<UIRect>()->size = Vec3(600, 24, 0);
    auto* bar = barObj->AddComponent<Image>();
    bar->color = Color{1.0f, 0.8f, 0.1f, 1};
    bar->filled = true;
    // Starts empty; the fill amount decides how much of the image is drawn.
    bar->SetFillAmount(0.0f);
    auto* bar_loading = p->AddComponent<loading>();
    bar_loading->bar = bar;
    bar_loading->percentage = Label(w, p, "Percentage", "0", Vec3(0, -40, 0), 28);
    p->SetActive(false);
    return p;
}

}  // namespace

void BuildMainMenuStandIn(World& w) {
    (void)StandIn_MainMenu::StaticClass();
    GameObject* canvas = Canvas(w);
    Label(w, canvas, "Title", "MAIN MENU", Vec3(0, 200, 0), 48);
    GameObject* menuObj = w.CreateObject("MainMenu", nullptr);
    auto* menu = menuObj->AddComponent<StandIn_MainMenu>();
    // Blank until Start fills it in.
    menu->chosen = Label(w, canvas, "Chosen", "", Vec3(0, 100, 0), 28);
    GameObject* play = w.CreateObject("PlayAgain", canvas);
    auto* r = play->AddComponent<UIRect>();
    r->size = Vec3(260, 70, 0);
    play->AddComponent<Image>()->color = Color{0.12f, 0.45f, 0.85f, 1};
    auto* b = play->AddComponent<Button>();
    b->label = "PLAY AGAIN";
    b->onClick.push_back(UIBinding{Ref<Component>(menu), "Play", Arg::None(), false});
    // Play reads this reference only on a click, so it can be set after the binding.
    menu->loadingPanel = LoadingPanel(w, canvas);
}

}  // namespace tg::scenes
