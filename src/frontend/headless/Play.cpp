#include "frontend/headless/Play.h"

#include "frontend/headless/Bot.h"
#include "frontend/headless/Ghost.h"
#include "frontend/headless/Host.h"
#include "frontend/headless/Inspect.h"
#include "frontend/headless/Refs.h"
#include "frontend/headless/Route.h"
#include "frontend/headless/Scenario.h"
#include "frontend/headless/Taxi.h"
#include "platform/analytics/Services.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/packages/Minimap.h"
#include "state/Keys.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <ostream>
#include <typeinfo>
#include <unordered_map>

namespace tg::sim {
namespace {

// The buttons a player presses on the way through a level, by the operation they are bound to,
// in the order the level shows them. The declines (Call_NO) and the paid offers are never pressed.
const char* const kPressOrder[] = {
    "Instruction_OK",             // the level's instruction panel
    "Call_Yes",                   // the customer's call
    "after_instruction_ok",       // the job's instructions
    "NoThanks_OnDoubleRewarded",  // win screen: no double reward
    "close_xmulti",               // win screen: no multiplier
    "NoThanks_OnXMultiPanel",
    "CompletePanel_NoThanks",     // win screen: no new car
};
// Button fields that lead the same way when a scene binds them in code rather than by name.
const char* const kPressFields[] = {
    "GamePlay_Monetize.NoThanks_OnXMultiPanel",
    "GamePlay_Monetize.NoThanks_OnLevelWin",
};

GameObject* ObjectAt(World& w, const char* ref) {
    try {
        Target t = Resolve(w, ref);
        return t.object;
    } catch (const RefError&) {
        return nullptr;
    }
}

// A "Class.field" reference that the loop looks at every frame. While the class has a published
// instance and the field is that instance's own object or component field, the answer is read
// straight from it, as Resolve would give it, without parsing the text again; anything else goes
// through Resolve.
class FrameRef {
   public:
    explicit FrameRef(const char* ref) : ref_(ref) {
        const std::string_view r(ref);
        const size_t dot = r.find('.');
        if (dot == std::string_view::npos || r.find_first_of("/[") != std::string_view::npos || r.find('.', dot + 1) != std::string_view::npos)
            return;
        cls_ = classes::Find(r.substr(0, dot));
        field_ = r.substr(dot + 1);
    }
    GameObject* Object(World& w) const {
        if (cls_ && cls_->publishedInstance) {
            const FieldInfo* classWide = cls_->FindField(field_);
            Component* c = classWide && classWide->isStatic() ? nullptr : cls_->publishedInstance();
            const FieldInfo* f = c ? c->Class().FindField(field_) : nullptr;
            if (f && !f->isStatic()) {
                const std::unique_ptr<FieldHandle> h = f->bind(c);
                if (h->kind() == FieldHandle::Kind::Object) return h->AsObject();
                if (h->kind() == FieldHandle::Kind::Component) {
                    Component* k = h->AsComponent();
                    return k ? k->gameObject() : nullptr;
                }
            }
        }
        return ObjectAt(w, ref_);
    }
    bool Visible(World& w) const {
        GameObject* o = Object(w);
        return o && o->activeInHierarchy();
    }

   private:
    const char* ref_;
    const ClassInfo* cls_ = nullptr;
    std::string_view field_;
};

bool Pressable(const Button& b) {
    GameObject* o = b.gameObject();
    if (!o->activeInHierarchy() || !b.enabled() || !b.interactable) return false;
    for (GameObject* p = o; p; p = p->parent())
        if (auto* g = p->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

// Whether a component is a Button. That is a property of its dynamic type, so the cast is made
// once per type: the scan below meets thousands of meshes and colliders a second.
bool IsButton(const Component& c) {
    // Keyed by the type's own record: hashing a type_index hashes its whole mangled name.
    thread_local std::unordered_map<const std::type_info*, bool> known;
    thread_local const std::type_info* lastType = nullptr;
    thread_local bool lastAnswer = false;
    const std::type_info* type = &typeid(c);
    if (type == lastType) return lastAnswer;
    auto [it, fresh] = known.try_emplace(type, false);
    if (fresh) it->second = dynamic_cast<const Button*>(&c) != nullptr;
    lastType = type;
    lastAnswer = it->second;
    return lastAnswer;
}

// The first pressable button bound to each operation, in scene order, in one walk; inactive
// subtrees are skipped whole (nothing under them is active).
void CollectBound(GameObject& o, Button* (&found)[std::size(kPressOrder)]) {
    if (!o.activeInHierarchy()) return;
    bool hasButton = false;
    for (auto& c : o.components()) hasButton = hasButton || IsButton(*c);
    if (hasButton && !o.destroyed()) {
        for (Button* b : o.GetComponents<Button>()) {
            if (!Pressable(*b)) continue;
            for (const UIBinding& binding : b->onClick) {
                if (!binding.target) continue;
                for (size_t i = 0; i < std::size(kPressOrder); ++i)
                    if (!found[i] && binding.op == kPressOrder[i]) found[i] = b;
            }
        }
    }
    for (auto& child : o.children()) CollectBound(*child, found);
}

bool HasButton(const GameObject& o) {
    for (auto& c : o.components())
        if (IsButton(*c)) return true;
    for (auto& child : o.children())
        if (HasButton(*child)) return true;
    return false;
}

// The scene's roots with no Button anywhere below them (the city, the traffic: most of the
// scene). That holds until an object anywhere gains or loses a component or a parent.
struct ButtonlessRoots {
    uint64_t epoch = 0;
    std::vector<HandleId> roots;
    bool Has(const GameObject& o) const { return std::find(roots.begin(), roots.end(), o.handle()) != roots.end(); }
};

Button* NextButton(World& w, ButtonlessRoots& bare) {
    if (bare.epoch != detail::StructureEpoch()) {
        bare.epoch = detail::StructureEpoch();
        bare.roots.clear();
        for (auto& root : w.Roots())
            if (!HasButton(*root)) bare.roots.push_back(root->handle());
    }
    Button* found[std::size(kPressOrder)] = {};
    for (auto& root : w.Roots())
        if (!bare.Has(*root)) CollectBound(*root, found);
    for (Button* b : found)
        if (b) return b;
    for (const char* ref : kPressFields) {
        GameObject* o = ObjectAt(w, ref);
        if (!o) continue;
        if (Button* b = o->GetComponent<Button>(); b && Pressable(*b)) return b;
    }
    return nullptr;
}

const char* ModeName(PlayMode m) {
    switch (m) {
        case PlayMode::Training: return "training";
        case PlayMode::Career: return "career";
        case PlayMode::TimeTrial: return "timetrial";
        case PlayMode::Free: return "free";
    }
    return "?";
}

// What the menu writes before it loads "GamePlay".
void HandOver(const PlayOptions& o) {
    int index = o.level - 1;
    Prefs::SetInt(keys::SelectedCar, o.car);
    Prefs::SetInt(std::string(keys::PurchasedCarPrefix) + std::to_string(o.car), 1);
    Prefs::SetInt(keys::FromNext, 0);
    switch (o.mode) {
        case PlayMode::Training:
            Prefs::SetInt(keys::Mode, 1);
            Prefs::SetInt(keys::FreeMode, 0);
            Prefs::SetInt(keys::CurrentLevelTraining, index);
            Prefs::SetInt(keys::UnlockLevelTraining, std::max(index, Prefs::GetInt(keys::UnlockLevelTraining)));
            break;
        case PlayMode::Career:
            Prefs::SetInt(keys::Mode, 2);
            Prefs::SetInt(keys::FreeMode, 0);
            Prefs::SetInt(keys::CurrentLevelCareer, index);
            Prefs::SetInt(keys::UnlockLevelCareer, std::max(index, Prefs::GetInt(keys::UnlockLevelCareer)));
            break;
        case PlayMode::TimeTrial:
            Prefs::SetInt(keys::Mode, 3);
            Prefs::SetInt(keys::FreeMode, 0);
            Prefs::SetInt(keys::CurrentLevelTimeTrial, index);
            Prefs::SetInt(keys::UnlockLevelTimeTrial, std::max(index, Prefs::GetInt(keys::UnlockLevelTimeTrial)));
            break;
        case PlayMode::Free:
            Prefs::SetInt(keys::Mode, 2);
            Prefs::SetInt(keys::FreeMode, 1);
            Prefs::SetInt(keys::FreeRandomLevel, index);
            Prefs::SetInt(keys::FirstTimePosition, 0);
            break;
    }
}

std::string FieldText(World& w, const char* ref) {
    try {
        Target t = Resolve(w, ref);
        return t.field ? t.field->Get() : std::string("?");
    } catch (const RefError&) {
        return "?";
    }
}

// What the fail screen most likely followed: water, the hit counter or the countdown.
std::string FailureCause(World& w) {
    std::string where = "the taxi is gone";
    if (GameObject* taxi = FindTaxi(w)) {
        Vec3 p = taxi->transform().position();
        where = fmt::format("the taxi at ({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
    }
    std::string water = FieldText(w, "PlayerController._WaterCollider");
    if (water != "null" && water != "?") return fmt::format("the level failed: water ({}), {}", water, where);
    return fmt::format("the level failed: {} hits of {}, {}", FieldText(w, "GameController.current_chance"),
                       FieldText(w, "GameController.total_lives"), where);
}

}  // namespace

std::optional<PlayMode> ParsePlayMode(const std::string& t) {
    if (t == "training") return PlayMode::Training;
    if (t == "career") return PlayMode::Career;
    if (t == "timetrial" || t == "time-trial" || t == "timetrail") return PlayMode::TimeTrial;
    if (t == "free") return PlayMode::Free;
    return std::nullopt;
}

int LevelCount(PlayMode mode) { return mode == PlayMode::Training ? 5 : 10; }

int PlayLevel(const PlayOptions& o, std::ostream& out) {
    if (o.level < 1 || o.level > LevelCount(o.mode)) {
        out << fmt::format("error: {} has levels 1 to {}, not {}\n", ModeName(o.mode), LevelCount(o.mode), o.level);
        return kExitError;
    }
    if (o.car < 0 || o.car > 9) {
        out << fmt::format("error: cars are 0 to 9, not {}\n", o.car);
        return kExitError;
    }
    log::SetEcho(o.trace);
    GameHost::Options ho;
    ho.seed = o.seed;
    ho.dataDir = o.dataDir;
    GameHost host(ho);
    std::string why;
    if (!host.Install(&why)) {
        out << "error: the game cannot start: " << why << '\n';
        return kExitError;
    }
    if (!o.trace && !host.storeWarning().empty()) std::cerr << "warning: " << host.storeWarning() << '\n';
    ApplyScenarioDefaults(host);
    World& world = host.world();

    HandOver(o);
    const int coinsBefore = Prefs::GetInt(keys::TotalCash);
    host.EnsureManagers(o.dt);
    world.LoadSceneNow("GamePlay");
    const double levelStart = world.time().time;

    PlayResult result;
    bool decided = false;
    Bot bot(host);
    GameObject* driving = nullptr;
    std::map<const Button*, double> seenAt;  // when each button became pressable (a player's reaction)
    const double reaction = 0.4;            // s
    double resultAt = -1;
    const double kScanInterval = 0.2;  // s between looks for the next button and destination
    double lastScan = -kScanInterval;
    Ref<Button> nextButton;
    ButtonlessRoots bareRoots;
    Ref<GameObject> destination;
    Ref<MinimapRoute> levelRoute;
    uint64_t routeLoads = 0;

    auto note = [&](const std::string& what) {
        if (o.trace) out << fmt::format("[{:.2f} s] {}\n", host.realNow(), what);
    };

    const FrameRef levelFail("Player_Extras.LevelFail"), levelComplete("Player_Extras.levelComplete");
    // With a data folder a finished time-trial run is offered as the level's ghost, as on the window.
    std::unique_ptr<replay::GhostStore> ghosts;
    if (o.dataDir && o.mode == PlayMode::TimeTrial) ghosts = replay::GhostStore::Open(*o.dataDir, &why);
    GhostTracker ghost(ghosts.get());
    const FrameRef lastPanel("GamePlay_Monetize.WinPanel_LastPanel"), lastFreePanel("GamePlay_Monetize.WinPanel_LastFreeMode");

    while (host.realNow() < o.limit) {
        if (world.activeSceneName() != "GamePlay") {
            result.reason = fmt::format("the level left for \"{}\"", world.activeSceneName());
            break;
        }
        if (!decided && levelFail.Visible(world)) {
            decided = true;
            result.won = false;
            result.levelSeconds = world.time().time - levelStart;
            result.reason = FailureCause(world);
            note("fail screen: " + result.reason);
            break;
        }
        if (resultAt < 0 && levelComplete.Visible(world)) {
            resultAt = world.time().time - levelStart;
            note("win screen");
        }
        if (lastPanel.Visible(world) || lastFreePanel.Visible(world)) {
            decided = true;
            result.won = true;
            result.levelSeconds = resultAt >= 0 ? resultAt : world.time().time - levelStart;
            note("final panel");
            break;
        }

        if (!host.inBackground()) {
            // The button and destination scans walk the whole scene: a player glances at the
            // screen a few times a second, not every frame.
            const bool scan = host.realNow() - lastScan >= kScanInterval;
            if (scan) {
                lastScan = host.realNow();
                nextButton = NextButton(world, bareRoots);
                GameObject* taxi = FindTaxi(world);
                // The level builds its route drawer with the scene: look for it once per load.
                if (routeLoads != world.sceneLoadCount() || !levelRoute) {
                    routeLoads = world.sceneLoadCount();
                    levelRoute = LevelRoute(world);
                }
                destination = taxi ? CurrentDestination(world, levelRoute.get(), taxi->transform().position()) : nullptr;
            }
            Button* b = nextButton.get();
            if (b && !Pressable(*b)) b = nullptr;
            if (b) {
                auto [it, fresh] = seenAt.emplace(b, host.realNow());
                if (!fresh && host.realNow() - it->second >= reaction) {
                    note(fmt::format("press {}", b->gameObject()->Path()));
                    bot.Release();
                    b->Press();
                    seenAt.clear();
                    nextButton.reset();
                    lastScan = -kScanInterval;  // the press changes the screen: look again at once
                    host.SyncBackground();
                    continue;
                }
            }
            GameObject* dest = destination.get();
            if (dest != driving) {
                driving = dest;
                bot.SetTarget(dest);
                if (dest) note(fmt::format("drive to {}", dest->Path()));
            }
            if (driving) bot.Step(o.dt);
            else bot.Release();
        }
        host.Tick(o.dt);
        if (ghosts) ghost.Update(world);
    }
    if (!decided && result.reason.empty()) result.reason = fmt::format("no result after {} s", detail::FloatText(o.limit));
    result.coins = Prefs::GetInt(keys::TotalCash) - coinsBefore;

    out << PrintEvents(analytics::LocalService().Events());
    if (!result.won) std::cerr << "taxigame-sim play: " << result.reason << '\n';
    out << fmt::format("result: {} time: {:.2f} coins: {}\n", result.won ? "won" : "failed",
                       decided ? result.levelSeconds : world.time().time - levelStart, result.coins);
    out.flush();
    return result.won ? kExitOk : kExitFailed;
}

}  // namespace tg::sim
