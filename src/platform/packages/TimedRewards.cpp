/*
 * Hands out a row of prizes in turn, with a wait on the unscaled clock between claims. `readyAt_`
 * holds the moment the wait ends, and ready, secondsLeft and Show all derive from it, so nothing
 * counts down. Claim moves the row on, restarts the wait, calls the subscribers and redraws;
 * Update redraws each frame.
 */
#include "platform/packages/TimedRewards.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace tg {

void TimedRewards::Describe(ClassBuilder<TimedRewards>& c) {
    c.Field("claimInterval", &TimedRewards::claimInterval);
    c.Field("nextPrize", &TimedRewards::nextPrize);
    c.Field("claimButton", &TimedRewards::claimButton);
    c.Field("statusText", &TimedRewards::statusText);
    c.Field("prizeTiles", &TimedRewards::prizeTiles);
    c.Computed("prizes", [](TimedRewards& t) {
        std::string s = "[";
        for (size_t i = 0; i < t.prizes.size(); ++i) s += fmt::format("{}{} {}", i ? ", " : "", t.prizes[i].amount, t.prizes[i].unitName);
        return s + "]";
    }, {}, [](TimedRewards& t) -> std::optional<double> { return static_cast<double>(t.prizes.size()); });
    c.Computed("ready", [](TimedRewards& t) { return std::string(t.ready() ? "true" : "false"); }, {},
               [](TimedRewards& t) -> std::optional<double> { return t.ready() ? 1.0 : 0.0; });
    c.Computed("secondsLeft", [](TimedRewards& t) { return detail::FloatText(t.secondsLeft()); }, {},
               [](TimedRewards& t) -> std::optional<double> { return t.secondsLeft(); });
    c.Op("Claim", &TimedRewards::Claim);
}

const TimedPrize* TimedRewards::GetPrize(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= prizes.size()) return nullptr;
    return &prizes[static_cast<size_t>(index)];
}

bool TimedRewards::ready() const { return Time::unscaledTime() >= readyAt_; }

float TimedRewards::secondsLeft() const { return static_cast<float>(std::max(0.0, readyAt_ - Time::unscaledTime())); }

int TimedRewards::Subscribe(Component* owner, ClaimHandler handler) {
    // Ids rise from 1 and are not handed out again after Unsubscribe.
    const int id = nextId_++;
    subscribers_.push_back({id, Ref<Component>(owner), std::move(handler)});
    return id;
}

void TimedRewards::Unsubscribe(int id) {
    std::erase_if(subscribers_, [id](const Subscriber& s) { return s.id == id; });
}

// Counts only entries whose owner still exists; the others stay in the list, skipped by Claim,
// until they are unsubscribed.
size_t TimedRewards::subscriberCount() const {
    return static_cast<size_t>(std::count_if(subscribers_.begin(), subscribers_.end(), [](const Subscriber& s) { return bool(s.owner); }));
}

void TimedRewards::Claim() {
    if (prizes.empty() || !ready()) return;
    // A stored or scene-set index may be anything: start the row over rather than give nothing.
    if (!GetPrize(nextPrize)) {
        log::Warn("{}: next prize {} is not one of the {} prizes; starting the row over", gameObject()->name, nextPrize, prizes.size());
        nextPrize = 0;
    }
    const int index = nextPrize;
    // With 7 prizes, index 6 is followed by 0. Index and wait move on before the handlers run, so
    // a handler already sees the next prize, and a nested Claim is refused while the new wait
    // lasts.
    nextPrize = (index + 1) % static_cast<int>(prizes.size());
    readyAt_ = Time::unscaledTime() + std::max(0.0f, claimInterval);
    // A copy: handlers may subscribe or unsubscribe while they run.
    const std::vector<Subscriber> now = subscribers_;
    for (const Subscriber& s : now)
        if (s.owner && s.handler) s.handler(index);
    Show();
}

void TimedRewards::Start() { Show(); }

void TimedRewards::Update() { Show(); }

void TimedRewards::Show() {
    // An empty row never counts as ready, matching the refusal in Claim.
    const bool isReady = ready() && !prizes.empty();
    if (Button* b = claimButton.get()) b->interactable = isReady;
    // Rounded up, so 12.3 s shows as 13 and the text does not reach 0 while time is left.
    if (Text* t = statusText.get()) t->text = isReady ? "READY" : fmt::format("NEXT IN {}s", static_cast<int>(std::ceil(secondsLeft())));
    for (size_t i = 0; i < prizeTiles.size(); ++i)
        if (Image* img = prizeTiles[i].get()) img->color = static_cast<int>(i) == nextPrize ? nextTileColor : tileColor;
}

}  // namespace tg
