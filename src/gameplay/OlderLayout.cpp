/*
 * Shows one level object and places the player's car from numbers kept in the preference store.
 * GameManager copies the scene's mode and its three level numbers into that store;
 * levels_positions reads the mode to choose one set of tables, switches the level objects when
 * created and moves the selected car at start. playerManager raises a static flag on water or on
 * certain hits. The three hold no references to each other: they meet in the store and in that
 * flag.
 */
#include "gameplay/OlderLayout.h"

#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Prefs.h"
#include "state/Keys.h"

#include <optional>
#include <string_view>

namespace tg::gameplay {

namespace {

// The level arrays and level key of a stored mode, or null for a value that names no mode.
struct Layout {
    // Both pointers refer into the levels_positions passed to LayoutOf, so a Layout must not
    // outlive that component; here each one lives for a single call.
    const std::vector<Ref<GameObject>>* starts;
    const std::vector<Ref<GameObject>>* levels;
    std::string_view levelKey;
};

std::optional<Layout> LayoutOf(const levels_positions& lp, int mode) {
    switch (mode) {
        case 1: return Layout{&lp.startpositionsM1, &lp.levelsMode1, keys::M1LevelNbr};
        case 2: return Layout{&lp.startpositionsM2, &lp.levelsMode2, keys::M2LevelNbr};
        case 3: return Layout{&lp.startpositionsM3, &lp.levelsMode3, keys::M3LevelNbr};
        default: return std::nullopt;
    }
}

// A stored index is only used inside its table; outside, one line and nothing is picked.
GameObject* Pick(const std::vector<Ref<GameObject>>& table, int index, std::string_view what) {
    // An empty reference inside the table also gives null, but without the warning.
    if (index >= 0 && static_cast<size_t>(index) < table.size()) return table[static_cast<size_t>(index)].get();
    log::Warn("levels_positions: stored {} {} is outside its table of {}", what, index, table.size());
    return nullptr;
}

}  // namespace

// ---- GameManager ----------------------------------------------------------------------------------

void GameManager::Describe(ClassBuilder<GameManager>& c) {
    c.Field("mode", &GameManager::mode);
    c.Field("mode1lvl", &GameManager::mode1lvl);
    c.Field("mode2lvl", &GameManager::mode2lvl);
    c.Field("mode3lvl", &GameManager::mode3lvl);
    c.Static("win", &GameManager::win);
    c.Static("loose", &GameManager::loose);
}

void GameManager::Start() {
    Prefs::SetInt(keys::Mode, mode);
    Prefs::SetInt(keys::M1LevelNbr, mode1lvl);
    Prefs::SetInt(keys::M2LevelNbr, mode2lvl);
    Prefs::SetInt(keys::M3LevelNbr, mode3lvl);
}

// ---- levels_positions -----------------------------------------------------------------------------

void levels_positions::Describe(ClassBuilder<levels_positions>& c) {
    c.Instance("instance", &levels_positions::instance);
    c.Field("startpositionsM1", &levels_positions::startpositionsM1);
    c.Field("startpositionsM2", &levels_positions::startpositionsM2);
    c.Field("startpositionsM3", &levels_positions::startpositionsM3);
    c.Field("levelsMode1", &levels_positions::levelsMode1);
    c.Field("levelsMode2", &levels_positions::levelsMode2);
    c.Field("levelsMode3", &levels_positions::levelsMode3);
    c.Field("Cars", &levels_positions::Cars);
}

void levels_positions::Awake() {
    instance = this;
    const auto layout = LayoutOf(*this, Prefs::GetInt(keys::Mode));
    if (!layout) return;
    const int level = Prefs::GetInt(layout->levelKey);
    // Exactly the entry at the stored index is left active. With three objects and a stored level
    // of 5, all three are switched off; empty entries are skipped.
    for (size_t i = 0; i < layout->levels->size(); ++i)
        if (GameObject* o = (*layout->levels)[i].get()) o->SetActive(static_cast<int>(i) == level);
}

void levels_positions::Start() {
    const auto layout = LayoutOf(*this, Prefs::GetInt(keys::Mode));
    if (!layout) return;
    GameObject* car = Pick(Cars, Prefs::GetInt(keys::SelectedCar), "car");
    GameObject* start = Pick(*layout->starts, Prefs::GetInt(layout->levelKey), "level");
    // Car and start pose are both looked up before anything moves, so one bad index leaves the car
    // where the scene put it.
    if (!car || !start) return;
    car->transform().SetPosition(start->transform().position());
    car->transform().SetRotation(start->transform().rotation());
    if (Rigidbody* rb = car->GetComponent<Rigidbody>()) rb->MarkTeleported();
}

void levels_positions::OnDestroy() {
    // Clears the shared reference only while it still points here, so a newer component that has
    // published itself stays reachable.
    if (instance.get() == this) instance.reset();
}

// ---- playerManager --------------------------------------------------------------------------------

void playerManager::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->tag == "water") GameManager::loose = true;
}

void playerManager::OnCollisionEnter(const Collision& collision) {
    const std::string& tag = collision.tag();
    // The tag is tested first, so the store is read only for these two tags. Level 1 is the second
    // entry of the zero-based tables.
    if ((tag == "trafic" || tag == "public") && Prefs::GetInt(keys::Mode) == 1 && Prefs::GetInt(keys::M1LevelNbr) == 1)
        GameManager::loose = true;
}

}  // namespace tg::gameplay
