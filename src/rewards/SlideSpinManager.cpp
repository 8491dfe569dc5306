/*
 * Runs the lottery as a chain of delayed steps: a rewarded video leads to a random number of panel
 * slides, then to reading the prize off the lit panel, then to payment and a message, and last to
 * unlocking the buttons. The steps share tempNo, the length of the run, and SlideSpincoins, the
 * prize found. Apart from the slides, which are a routine, the later steps are reached by name
 * through Invoke, so they must run in this order for the payment to use the prize of the current
 * run.
 */
#include "rewards/SlideSpinManager.h"

#include "menu/MenuController.h"
#include "menu/MenuShared.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "state/Coins.h"
#include "state/Keys.h"

#include <charconv>

namespace tg::rewards {

void SlideSpinManager::Describe(ClassBuilder<SlideSpinManager>& c) {
    c.Field("tempNo", &SlideSpinManager::tempNo);
    c.Field("scrollbuttons", &SlideSpinManager::scrollbuttons);
    c.Field("SlideSpincoins", &SlideSpinManager::SlideSpincoins);
    c.Field("start", &SlideSpinManager::start);
    c.Field("_cross", &SlideSpinManager::_cross);
    c.Field("scrollSnap", &SlideSpinManager::scrollSnap);
    // runthiscode, showDialog, Hide_RewardedDialog and closeDialog are also passed to Invoke as
    // strings, so renaming one has to reach both places.
    c.Op("startSpin", &SlideSpinManager::startSpin);
    c.Op("Rewarded_Lottery", &SlideSpinManager::Rewarded_Lottery);
    c.Op("runthiscode", &SlideSpinManager::runthiscode);
    c.Op("showDialog", &SlideSpinManager::showDialog);
    c.Op("Hide_RewardedDialog", &SlideSpinManager::Hide_RewardedDialog);
    c.Op("closeDialog", &SlideSpinManager::closeDialog);
    c.Op("startRandomSpining", &SlideSpinManager::startRandomSpining);
}

void SlideSpinManager::startSpin() {
    menu::ShowRewarded(this, [this] { Rewarded_Lottery(); });
}

void SlideSpinManager::Rewarded_Lottery() {
    // The slides are a routine, which cannot run on a hidden panel: a paid run shows it.
    for (GameObject* o = gameObject(); o && !o->activeInHierarchy(); o = o->parent()) o->SetActive(true);
    // Both buttons stay locked until closeDialog, which keeps the player from starting a second
    // run or leaving during this one.
    menu::SetInteractable(start, false);
    menu::SetInteractable(_cross, false);
    // The upper bound is exclusive, so the + 1 is what makes 79 slides possible.
    tempNo = Random::Range(kMinSlides, kMaxSlides + 1);
    StartRoutine(Slides());
}

// The gap follows each slide, the last included: 60 slides take about 3 s and 79 about 3.95 s at
// normal time scale, before the settling delay starts.
Routine SlideSpinManager::Slides() {
    for (int i = 0; i < tempNo; ++i) {
        log::Debug("Iteration: {}", i);
        startRandomSpining(i);
        co_await WaitSeconds(kSlideGap);
    }
    Invoke("runthiscode", kSettle);
}

// The argument is ignored: a call moves on by one panel, and does nothing when no ScrollSnap is
// found.
void SlideSpinManager::startRandomSpining(int /*ran*/) {
    if (ScrollSnap* s = Panel()) s->NextPanel();
}

ScrollSnap* SlideSpinManager::Panel() const {
    if (ScrollSnap* s = scrollSnap.get()) return s;
    return World::Current().FindObjectOfType<ScrollSnap>(true);
}

// Compares the squared distance from opaque black (0, 0, 0, 1) with 1e-10, a distance of 0.00001,
// so rounding noise does not light a panel. Alpha counts too: black at alpha 0.5 gives 0.25 and is
// lit.
bool SlideSpinManager::IsLit(const Color& c) {
    const float dr = c.r, dg = c.g, db = c.b, da = c.a - 1.0f;
    return dr * dr + dg * dg + db * db + da * da >= 1e-10f;
}

std::optional<int> SlideSpinManager::ParsePrize(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars accepts a minus sign but not a plus, so the plus is removed first: " +50 " gives
    // 50.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must use up the whole text and fit an int, so "50 coins", an empty text and an
    // overflowing value all give no result.
    if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

void SlideSpinManager::runthiscode() {
    // Reset first, so that a run with no lit panel ends with 0 and not with the previous prize. If
    // several panels are lit, the last one in list order sets the prize.
    SlideSpincoins = 0;
    for (const Ref<GameObject>& entry : scrollbuttons) {
        GameObject* panel = entry.get();
        const Image* img = panel ? panel->GetComponent<Image>() : nullptr;
        if (!img || !IsLit(img->color)) continue;
        GameObject* box = panel->Child(1);
        GameObject* label = box ? box->Child(0) : nullptr;
        const Text* t = label ? label->GetComponent<Text>() : nullptr;
        const std::string prize = t ? t->text : std::string();
        log::Debug("coins appeared{}", prize);
        const std::optional<int> coins = t ? ParsePrize(prize) : std::nullopt;
        if (!coins) {
            // The run stops here: nothing is paid and the buttons stay as the run left them.
            log::Error("lottery panel '{}' shows the prize \"{}\", which is not a whole number: nothing paid", panel->name, prize);
            return;
        }
        SlideSpincoins = *coins;
    }
    Invoke("showDialog", kSettle);
}

void SlideSpinManager::showDialog() {
    // The new total is stored before update_earnings is called, so the menu refreshes after the
    // prize has been added.
    Prefs::SetInt(keys::TotalCash, state::CappedAdd(Prefs::GetInt(keys::TotalCash), SlideSpincoins));
    if (menu::MenuController* mc = menu::MenuController::instance.get()) mc->update_earnings();
    menu::ShowRewardMessage(std::to_string(SlideSpincoins) + " COINS HAVE REWARDED");
    Invoke("Hide_RewardedDialog", kMessageTime);
    // Uses the same delay as the line above, so the buttons come back as the message goes away.
    Invoke("closeDialog", kMessageTime);
}

void SlideSpinManager::Hide_RewardedDialog() { menu::HideRewardMessage(); }

void SlideSpinManager::closeDialog() {
    menu::SetInteractable(start, true);
    menu::SetInteractable(_cross, true);
}

}  // namespace tg::rewards
