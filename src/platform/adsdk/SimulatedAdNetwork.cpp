/*
 * Simulates an ad network on a clock that Tick moves. Calls from the game change unit state and
 * set timers; due timers finish initialisations, loads and full-screen ads, and the results go
 * into queue_. DeliverEvents later hands that queue to the subscribers, so no handler runs inside
 * the call that raised its event. Both Tick and DeliverEvents must be called regularly. While a
 * full-screen ad is up delivery is held back, but Tick must go on, because a timer ends the ad.
 * Injected events join the same queue without changing any unit.
 */
#include "platform/adsdk/SimulatedAdNetwork.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/InputTap.h"
#include "platform/engine/Log.h"

// Index
//   1. Units, subscriptions and channels
//   2. Settings and start-up
//   3. Loads
//   4. Banners and the rectangle
//   5. Full-screen formats
//   6. Clock and delivery
//   7. Runner controls and raw events
//   8. State

namespace tg::adsdk {

// ============================================================================================
// 1. Units, subscriptions and channels
// ============================================================================================

struct SimulatedAdNetwork::Unit {
    std::string id;
    AdFormat format = AdFormat::Banner;
    bool exists = false;  // views only
    // Records that a view was asked to show, not that it can be seen: a failed reload clears
    // loaded and leaves this set, and the next good load makes the view visible again without a
    // new Displayed event.
    bool shown = false;
    // A view keeps its ad while shown; a full-screen ad loses it at the moment of its show.
    bool loaded = false;
    bool loading = false;
    std::uint64_t generation = 0;  // a load belongs to the view it was asked of
    std::optional<Anchor> anchor;
    // Successful shows over the unit's whole life; creating or destroying the view does not reset
    // it.
    int shows = 0;
};

// A subscription sits in one channel and fills the one handler that channel calls; the other two
// stay empty. It is held by shared_ptr so that a delivery in progress can keep it alive after it
// is unsubscribed.
struct SimulatedAdNetwork::Subscription {
    HandlerKey key;
    AdHandler ad;
    InitializedHandler initialized;
    MediationSwitchedHandler switched;
    bool active = true;
};

namespace {

// Float comparisons against due times: the loop's clock is a sum of frame steps.
constexpr double kClockSlack = 1e-9;

// subs_ is one flat array: a block of kEventKindCount lists for each format, then one list for
// initialised and one for mediation switched.
constexpr std::size_t kAdChannels = static_cast<std::size_t>(kFormatCount) * kEventKindCount;
constexpr std::size_t kInitializedChannel = kAdChannels;
constexpr std::size_t kSwitchedChannel = kAdChannels + 1;
constexpr std::size_t kChannelCount = kAdChannels + 2;

// The format picks the block and the kind the place in it, so format 1, kind 0 lands at index
// kEventKindCount, right after the last kind of format 0. Both enums must count up from 0 without
// gaps.
std::size_t AdChannel(AdFormat f, AdEventKind k) {
    return static_cast<std::size_t>(f) * kEventKindCount + static_cast<std::size_t>(k);
}

// The slot whose settings a unit id outside the content falls back to.
Slot PrimarySlot(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return Slot::Banner;
        case AdFormat::MRec: return Slot::MRec;
        case AdFormat::Interstitial: return Slot::Interstitial;
        case AdFormat::AppOpen: return Slot::AppOpen;
        case AdFormat::Rewarded: return Slot::Rewarded;
    }
    return Slot::Banner;
}

bool IsView(AdFormat f) { return f == AdFormat::Banner || f == AdFormat::MRec; }

std::string_view ViewNoun(AdFormat f) { return f == AdFormat::MRec ? "rectangle" : "banner"; }

}  // namespace

// Copies the settings that the runner may change out of content_, so the setters work on the
// copies and content_ keeps what was loaded.
SimulatedAdNetwork::SimulatedAdNetwork(AdsContent content) : content_(std::move(content)) {
    for (Slot s : kAllSlots) fill_[static_cast<std::size_t>(s)] = content_.Unit(s).fill;
    loadLatency_ = content_.network.loadLatency;
    fullscreenDuration_ = content_.network.fullscreenDuration;
    viewer_ = content_.network.viewer;
    // The array gets its full size once, here; AddSubscription and Dispatch index it without a
    // bounds check.
    subs_.resize(kChannelCount);
}

// Defined here and not in the header because units_ owns its units through unique_ptr, and Unit is
// a complete type only in this file.
SimulatedAdNetwork::~SimulatedAdNetwork() = default;

// Creates the unit on first use. The format given then is kept: a later call with the same id and
// another format gets the same unit unchanged. Units live on the heap, so a reference to one stays
// good while others are added.
SimulatedAdNetwork::Unit& SimulatedAdNetwork::UnitFor(const std::string& id, AdFormat format) {
    auto& slot = units_[id];
    if (!slot) {
        slot = std::make_unique<Unit>();
        slot->id = id;
        slot->format = format;
    }
    return *slot;
}

// Unlike UnitFor this never adds an entry, so asking about an unknown id leaves no trace in
// Units().
const SimulatedAdNetwork::Unit* SimulatedAdNetwork::FindUnit(const std::string& id) const {
    auto it = units_.find(id);
    return it == units_.end() ? nullptr : it->second.get();
}

// Looks for the slot of this format that has the id. An id that is not in the content borrows the
// settings of the format's primary slot, so loads of it still have a fill setting and ad info.
Slot SimulatedAdNetwork::SlotFor(const std::string& id, AdFormat format) const {
    for (Slot s : kAllSlots)
        if (SlotFormat(s) == format && content_.Unit(s).adUnitId == id) return s;
    return PrimarySlot(format);
}

AdInfo SimulatedAdNetwork::InfoFor(const std::string& id, AdFormat format) const {
    const UnitContent& u = content_.Unit(SlotFor(id, format));
    return AdInfo{id, u.mediationId, u.network, u.placement, u.revenue, u.currency};
}

void SimulatedAdNetwork::AddSubscription(std::size_t channel, std::shared_ptr<Subscription> sub) {
    subs_[channel].push_back(std::move(sub));
}

// Searches from the back, so a handler subscribed twice under one key loses its newest
// subscription and keeps the older one. A key that is not found is ignored.
void SimulatedAdNetwork::RemoveLatest(std::size_t channel, const HandlerKey& key) {
    auto& list = subs_[channel];
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->key == key) {
            (*it)->active = false;  // a delivery in progress holds a copy of the list
            // base() of a reverse iterator points one element past the one it stands for, so
            // stepping on first gives the forward iterator of the match itself.
            list.erase(std::next(it).base());
            return;
        }
    }
}

void SimulatedAdNetwork::Subscribe(AdFormat format, AdEventKind kind, const HandlerKey& key, AdHandler handler) {
    auto sub = std::make_shared<Subscription>();
    sub->key = key;
    sub->ad = std::move(handler);
    AddSubscription(AdChannel(format, kind), std::move(sub));
}

void SimulatedAdNetwork::Unsubscribe(AdFormat format, AdEventKind kind, const HandlerKey& key) {
    RemoveLatest(AdChannel(format, kind), key);
}

void SimulatedAdNetwork::SubscribeInitialized(const HandlerKey& key, InitializedHandler handler) {
    auto sub = std::make_shared<Subscription>();
    sub->key = key;
    sub->initialized = std::move(handler);
    AddSubscription(kInitializedChannel, std::move(sub));
}

void SimulatedAdNetwork::UnsubscribeInitialized(const HandlerKey& key) { RemoveLatest(kInitializedChannel, key); }

void SimulatedAdNetwork::SubscribeMediationSwitched(const HandlerKey& key, MediationSwitchedHandler handler) {
    auto sub = std::make_shared<Subscription>();
    sub->key = key;
    sub->switched = std::move(handler);
    AddSubscription(kSwitchedChannel, std::move(sub));
}

void SimulatedAdNetwork::UnsubscribeMediationSwitched(const HandlerKey& key) { RemoveLatest(kSwitchedChannel, key); }

// Removes an owner's subscriptions from all channels at once. Clearing active also stops a
// delivery in progress from calling them through its copy of the list.
void SimulatedAdNetwork::UnsubscribeOwner(std::uint64_t owner) {
    for (auto& list : subs_) {
        std::erase_if(list, [owner](const std::shared_ptr<Subscription>& s) {
            if (s->key.owner != owner) return false;
            s->active = false;
            return true;
        });
    }
}

// ============================================================================================
// 2. Settings and start-up
// ============================================================================================

// Setting values are not logged: the channel comes from the same configuration as the credentials.
void SimulatedAdNetwork::SetChannel(const std::string& channel) { settings_.channel = channel; }
void SimulatedAdNetwork::SetSubChannel(const std::string& subChannel) { settings_.subChannel = subChannel; }
void SimulatedAdNetwork::SetUserConsent(bool consent) { settings_.userConsent = consent; }
void SimulatedAdNetwork::SetPrivacySettingsEnabled(bool enabled) { settings_.privacySettingsEnabled = enabled; }
void SimulatedAdNetwork::SetLocalStrategyAssetPath(const std::string& path) {
    settings_.localStrategyAssetPath = path;
}

void SimulatedAdNetwork::SetCustomRules(const std::vector<std::pair<std::string, std::string>>& rules) {
    // The ordered variant keeps the order of the rules, where the plain one would sort the keys. A
    // repeated key keeps its first place and takes the last value: a=1, b=2, a=3 gives
    // {"a":"3","b":"2"}.
    nlohmann::ordered_json obj = nlohmann::ordered_json::object();
    for (const auto& [k, v] : rules) obj[k] = v;
    settings_.customRulesJson = obj.dump();
}

// Returns at once; the result comes as an Initialized event after initLatency. Refused credentials
// raise no event, just the warning. Repeated calls are not merged: each accepted one ends in an
// event of its own.
void SimulatedAdNetwork::Initialize(const std::string& appId, const std::string& appKey) {
    ++initializeCalls_;
    if (appId.empty() || appKey.empty()) {
        log::Warn("AdSdk: initialisation refused: the app id or the app key is empty");
        return;
    }
    // The stand-in accepts any non-empty credentials and keeps neither.
    Schedule(content_.network.initLatency, [this] { FinishInitialize(); });
}

void SimulatedAdNetwork::FinishInitialize() {
    // Reachability is tested when the latency has passed, not at the call. An attempt that finds
    // no network is counted and waits; SetReachable(true) starts it again.
    if (!reachable_) {
        ++initsWaitingForNetwork_;
        return;
    }
    initialized_ = true;
    Queued q;
    q.channel = Channel::Initialized;
    // Consent is read here, so a SetUserConsent made after Initialize but before the latency has
    // passed still shows in the event.
    q.config = SdkConfiguration{true, CurrentMediationConfiguration(), settings_.userConsent};
    queue_.push_back(std::move(q));
}

std::string SimulatedAdNetwork::CurrentMediationConfiguration() const {
    return content_.network.mediationConfiguration;
}

void SimulatedAdNetwork::ShowMediationDebugger(const std::string& mediationId) {
    debugger_ = mediationId;
    log::Info("AdSdk: mediation debugger opened for mediation id {}", mediationId);
}

void SimulatedAdNetwork::CloseMediationDebugger() { debugger_.reset(); }

// ============================================================================================
// 3. Loads
// ============================================================================================

void SimulatedAdNetwork::StartLoad(const std::string& id, AdFormat format, int timeoutMs) {
    // The one way into a load for every format; views arrive through LoadView, which first checks
    // that the view exists. An ad already loaded stays ready while the new load runs.
    Unit& u = UnitFor(id, format);
    // One load at a time per unit: a second request is dropped, and both callers share the events
    // of the first.
    if (u.loading) {
        log::Debug("AdSdk: {} '{}' is already loading", FormatName(format), id);
        return;
    }
    u.loading = true;
    // Fill, reachability and latency are read now: a setter changes only later loads.
    const bool filled = reachable_ && fill_[static_cast<std::size_t>(SlotFor(id, format))];
    const std::string failure = reachable_ ? "No fill" : "No network connection";
    double delay = loadLatency_;
    // A timeout of 0 means none. With a latency of 3 s and 2000 ms allowed, 3000 > 2000, so the
    // load fails after 2 s; with exactly 2 s of latency it still succeeds.
    const bool timedOut = timeoutMs > 0 && loadLatency_ * 1000.0 > timeoutMs;
    if (timedOut) delay = timeoutMs / 1000.0;
    const std::uint64_t gen = u.generation;
    Schedule(delay, [this, id, gen, filled, timedOut, failure] { FinishLoad(id, gen, filled, timedOut, failure); });
}

// Raises two events in a fixed order: first Loaded or LoadFailed, then LoadFinished, which comes
// either way and carries just the unit id.
void SimulatedAdNetwork::FinishLoad(const std::string& id, std::uint64_t generation, bool filled, bool timedOut,
                                    const std::string& failure) {
    auto it = units_.find(id);
    if (it == units_.end()) return;
    Unit& u = *it->second;
    // Returns before loading is cleared, because the flag may now belong to a newer load. Created
    // (generation 1), loaded, destroyed (2), created and loaded again (3): the first load comes
    // back with 1 and must not end the one running under 3.
    if (u.generation != generation) return;  // its view was destroyed or created anew meanwhile
    u.loading = false;
    if (filled && !timedOut) {
        u.loaded = true;
        QueueAd(u.format, AdEventKind::Loaded, id, InfoFor(id, u.format));
    } else {
        // A failed reload also takes away an ad that was ready before it.
        u.loaded = false;
        // The timeout is named first: a load that runs out of time reports it even when there was
        // no fill or no network either.
        ErrorInfo e{ErrorCode::AdLoadFailed, timedOut ? "Fetch timed out" : failure};
        QueueAd(u.format, AdEventKind::LoadFailed, id, {}, std::move(e));
    }
    AdInfo idOnly;
    idOnly.adUnitId = id;
    QueueAd(u.format, AdEventKind::LoadFinished, id, std::move(idOnly));
}

// ============================================================================================
// 4. Banners and the rectangle
// ============================================================================================

void SimulatedAdNetwork::CreateView(AdFormat format, const std::string& id, Anchor anchor) {
    Unit& u = UnitFor(id, format);
    // Creating again replaces the view: a fresh, hidden, empty one.
    ++u.generation;
    u.exists = true;
    u.shown = false;
    u.loaded = false;
    u.loading = false;
    u.anchor = anchor;
}

void SimulatedAdNetwork::LoadView(AdFormat format, const std::string& id) {
    const Unit* u = FindUnit(id);
    if (!u || !u->exists) {
        log::Warn("AdSdk: {} '{}' not loaded: no {} created for it", ViewNoun(format), id, ViewNoun(format));
        return;
    }
    StartLoad(id, format, 0);
}

void SimulatedAdNetwork::ShowView(AdFormat format, const std::string& id) {
    auto it = units_.find(id);
    Unit* u = it == units_.end() ? nullptr : it->second.get();
    if (!u || !u->exists) {
        log::Warn("AdSdk: {} '{}' not shown: no {} created for it", ViewNoun(format), id, ViewNoun(format));
        return;
    }
    if (!u->loaded) {
        log::Warn("AdSdk: {} '{}' not shown: no ad loaded", ViewNoun(format), id);
        return;
    }
    // Showing a view that is already shown does nothing, so repeated calls do not raise a second
    // impression or pay revenue twice.
    if (u->shown) return;
    u->shown = true;
    ++u->shows;
    const AdInfo info = InfoFor(id, format);
    QueueAd(format, AdEventKind::Displayed, id, info);
    QueueAd(format, AdEventKind::RevenuePaid, id, info);
}

// Keeps the loaded ad, so the view can be shown again without a load; that show counts as a new
// impression with its own Displayed and RevenuePaid.
void SimulatedAdNetwork::HideView(AdFormat, const std::string& id) {
    auto it = units_.find(id);
    if (it != units_.end()) it->second->shown = false;
}

void SimulatedAdNetwork::DestroyView(AdFormat, const std::string& id) {
    auto it = units_.find(id);
    if (it == units_.end()) return;
    Unit& u = *it->second;
    // The unit stays in the map and only its view goes. Raising the generation keeps a late load
    // from marking the destroyed view as loaded.
    ++u.generation;
    u.exists = u.shown = u.loaded = u.loading = false;
    u.anchor.reset();
}

void SimulatedAdNetwork::CreateBanner(const std::string& id, Anchor a) { CreateView(AdFormat::Banner, id, a); }
void SimulatedAdNetwork::LoadBanner(const std::string& id) { LoadView(AdFormat::Banner, id); }
void SimulatedAdNetwork::ShowBanner(const std::string& id) { ShowView(AdFormat::Banner, id); }
void SimulatedAdNetwork::HideBanner(const std::string& id) { HideView(AdFormat::Banner, id); }
void SimulatedAdNetwork::DestroyBanner(const std::string& id) { DestroyView(AdFormat::Banner, id); }
void SimulatedAdNetwork::CreateMRec(const std::string& id, Anchor a) { CreateView(AdFormat::MRec, id, a); }
void SimulatedAdNetwork::LoadMRec(const std::string& id) { LoadView(AdFormat::MRec, id); }
void SimulatedAdNetwork::ShowMRec(const std::string& id) { ShowView(AdFormat::MRec, id); }
void SimulatedAdNetwork::HideMRec(const std::string& id) { HideView(AdFormat::MRec, id); }
void SimulatedAdNetwork::DestroyMRec(const std::string& id) { DestroyView(AdFormat::MRec, id); }

// ============================================================================================
// 5. Full-screen formats
// ============================================================================================

bool SimulatedAdNetwork::IsReady(const std::string& id) const {
    const Unit* u = FindUnit(id);
    return u && u->loaded;
}

void SimulatedAdNetwork::ShowFullscreen(AdFormat format, const std::string& id) {
    Unit& u = UnitFor(id, format);
    // Tested before the ad is used up, so a show refused because another ad is up leaves this one
    // ready for later.
    if (up_) {
        log::Warn("AdSdk: {} '{}' not shown: another full-screen ad is up", FormatName(format), id);
        return;
    }
    if (!u.loaded) {
        log::Warn("AdSdk: {} '{}' not shown: no ad loaded", FormatName(format), id);
        return;
    }
    u.loaded = false;  // a full-screen ad is used up by its show
    const AdInfo info = InfoFor(id, format);
    // This viewer affects rewarded videos alone; the other formats show normally. The ad is
    // already used up, so the unit needs a new load, but up_ stays empty and the failure reaches
    // the game with the next delivery.
    if (format == AdFormat::Rewarded && viewer_ == Viewer::Fail) {
        QueueAd(format, AdEventKind::DisplayFailed, id, info,
                ErrorInfo{ErrorCode::AdDisplayFailed, "The video could not be played"});
        return;
    }
    ++u.shows;
    // Viewer and end time are fixed at the show, so SetViewer and SetFullscreenDuration change
    // later ads and not the one that is up.
    up_ = FullscreenState{format, id, info.networkName, now_, now_ + fullscreenDuration_, viewer_};
    // Tells this show from later ones. Say ad 1 runs from 0 to 5 s, is closed at 2 s, and ad 2
    // goes up at 3 s: at 5 s the timer of ad 1 finds serial 2 instead of 1 and leaves ad 2 alone.
    const std::uint64_t serial = ++upSerial_;
    // These two wait in the queue while the ad is up, as DeliverEvents holds back until it closes.
    // The game then gets Displayed, RevenuePaid, any reward and Closed in that order.
    QueueAd(format, AdEventKind::Displayed, id, info);
    QueueAd(format, AdEventKind::RevenuePaid, id, info);
    Schedule(fullscreenDuration_, [this, serial] {
        if (up_ && upSerial_ == serial) CloseUp(/*byPlayer=*/false);
    });
}

// A rewarded video pays only when it runs to its end; closed early it raises only closed.
void SimulatedAdNetwork::CloseUp(bool byPlayer) {
    // An ad must be up. The state is copied because up_ is emptied before the events are built
    // from it.
    const FullscreenState s = *up_;
    const bool watched = !byPlayer && s.viewer == Viewer::Earn;
    up_.reset();
    const AdInfo info = InfoFor(s.adUnitId, s.format);
    if (s.format == AdFormat::Rewarded && watched)
        QueueAd(s.format, AdEventKind::RewardReceived, s.adUnitId, info, {}, content_.network.reward);
    // Queued after the reward, so the game knows of the reward by the time it hears that the ad
    // has closed.
    QueueAd(s.format, AdEventKind::Closed, s.adUnitId, info);
}

void SimulatedAdNetwork::CloseFullscreen() {
    // The listener is told before the ad goes away, and not at all when none is up. Ads that end
    // by their own timer do not pass through here.
    if (input::Listener* l = input::Active(); l && up_) l->AdClosed();
    if (up_) CloseUp(/*byPlayer=*/true);
}

void SimulatedAdNetwork::LoadInterstitial(const std::string& id) { StartLoad(id, AdFormat::Interstitial, 0); }
bool SimulatedAdNetwork::IsInterstitialReady(const std::string& id) const { return IsReady(id); }
void SimulatedAdNetwork::ShowInterstitial(const std::string& id, const std::string&, const std::string&) {
    ShowFullscreen(AdFormat::Interstitial, id);
}
void SimulatedAdNetwork::LoadAppOpen(const std::string& id, int fetchTimeoutMs) {
    // A negative timeout becomes 0, which StartLoad takes as no timeout.
    StartLoad(id, AdFormat::AppOpen, std::max(0, fetchTimeoutMs));
}
bool SimulatedAdNetwork::IsAppOpenReady(const std::string& id) const { return IsReady(id); }
void SimulatedAdNetwork::ShowAppOpen(const std::string& id, const std::string&, const std::string&) {
    ShowFullscreen(AdFormat::AppOpen, id);
}
void SimulatedAdNetwork::LoadRewarded(const std::string& id) { StartLoad(id, AdFormat::Rewarded, 0); }
bool SimulatedAdNetwork::IsRewardedReady(const std::string& id) const { return IsReady(id); }
void SimulatedAdNetwork::ShowRewarded(const std::string& id, const std::string&, const std::string&) {
    ShowFullscreen(AdFormat::Rewarded, id);
}

// ============================================================================================
// 6. Clock and delivery
// ============================================================================================

void SimulatedAdNetwork::Schedule(double delay, std::function<void()> run) {
    // Never runs the callback itself: even with no delay it waits for Tick. The sequence number
    // records the order of setting for timers that are due at the same time.
    timers_.push_back(Timer{now_ + std::max(0.0, delay), ++timerSeq_, std::move(run)});
}

void SimulatedAdNetwork::Tick(double realNow) {
    // The clock never goes back, and a NaN or infinite time is ignored. Timers already due still
    // run in that case.
    if (std::isfinite(realNow) && realNow > now_) now_ = realNow;
    // Due timers in due order; ties in the order they were set.
    for (;;) {
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            // Ten steps of 0.1 s add up to 0.9999999999999999, just short of 1; without the slack
            // a timer due at 1 s would wait one more frame.
            if (it->due > now_ + kClockSlack) continue;
            if (due == timers_.end() || it->due < due->due || (it->due == due->due && it->seq < due->seq)) due = it;
        }
        if (due == timers_.end()) break;
        // The callback is taken out and its timer erased before it runs, since it may set new
        // timers and so move the elements of timers_. The search then starts afresh, so a timer
        // set now with no delay still runs in this Tick.
        auto run = std::move(due->run);
        timers_.erase(due);
        run();
    }
}

void SimulatedAdNetwork::QueueAd(AdFormat format, AdEventKind kind, const std::string& id, AdInfo info,
                                 ErrorInfo error, Reward reward) {
    Queued q;
    q.channel = Channel::Ad;
    q.ad = AdEvent{format, kind, id, std::move(info), std::move(error), std::move(reward)};
    queue_.push_back(std::move(q));
}

// Picks the channel's subscribers and calls them in the order they subscribed. One added by a
// handler misses the current event but gets later ones of the same batch.
void SimulatedAdNetwork::Dispatch(const Queued& q) {
    std::size_t channel = kInitializedChannel;
    if (q.channel == Channel::Ad) channel = AdChannel(q.ad.format, q.ad.kind);
    if (q.channel == Channel::Switched) channel = kSwitchedChannel;
    const auto snapshot = subs_[channel];  // handlers may subscribe and unsubscribe while we run
    for (const auto& sub : snapshot) {
        // Skips a subscription that an earlier handler removed during this same event.
        if (!sub->active) continue;
        // A throwing handler is logged and passed over, so the remaining subscribers still get the
        // event and DeliverEvents goes on to reset delivering_.
        try {
            switch (q.channel) {
                case Channel::Ad:
                    if (sub->ad) sub->ad(q.ad);
                    break;
                case Channel::Initialized:
                    if (sub->initialized) sub->initialized(q.config);
                    break;
                case Channel::Switched:
                    if (sub->switched) sub->switched(q.oldConfig, q.newConfig);
                    break;
            }
        } catch (const std::exception& e) {
            log::Error("AdSdk: handler '{}' threw: {}", sub->key.name, e.what());
        } catch (...) {
            log::Error("AdSdk: handler '{}' threw", sub->key.name);
        }
    }
}

void SimulatedAdNetwork::DeliverEvents() {
    // A handler that calls back into this function gets nothing delivered, and events raised
    // behind a full-screen ad stay queued until it has closed.
    if (delivering_ || up_) return;
    delivering_ = true;
    // Only what was queued before this call: events raised by handlers wait for the next frame.
    std::deque<Queued> batch;
    batch.swap(queue_);
    // A full-screen ad shown by a handler does not stop the batch: the rest of these events still
    // go out, and the hold starts with the next call.
    for (const Queued& q : batch) Dispatch(q);
    delivering_ = false;
}

// ============================================================================================
// 7. Runner controls and raw events
// ============================================================================================

void SimulatedAdNetwork::SetFill(Slot slot, bool fill) { fill_[static_cast<std::size_t>(slot)] = fill; }

namespace {
constexpr double kMaxRunnerSeconds = 3600;  // as ads.json allows
}  // namespace

// Returns the error text, or nothing on success; a refused value leaves the old latency in place.
// Loads already running keep the delay they started with.
std::optional<std::string> SimulatedAdNetwork::SetLoadLatency(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxRunnerSeconds)
        return "ad load latency must be a number of seconds from 0 to 3600";
    loadLatency_ = seconds;
    return std::nullopt;
}

std::optional<std::string> SimulatedAdNetwork::SetFullscreenDuration(double seconds) {
    // Bounded: a runner waiting for a game frame behind an ad of 1e9 s would spin for good.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxRunnerSeconds)
        return "full-screen duration must be a number of seconds from 0 to 3600";
    fullscreenDuration_ = seconds;
    return std::nullopt;
}

void SimulatedAdNetwork::SetViewer(Viewer viewer) { viewer_ = viewer; }

void SimulatedAdNetwork::SetReachable(bool reachable) {
    reachable_ = reachable;
    if (!reachable_) return;
    // Restarts the waiting initialisations through timers, so their events come after the next
    // Tick and not from within this call. Loads that failed for want of a network are not
    // repeated.
    for (; initsWaitingForNetwork_ > 0; --initsWaitingForNetwork_) Schedule(0.0, [this] { FinishInitialize(); });
}

void SimulatedAdNetwork::ClickAd(const std::string& id) {
    // The listener hears of the click before any check, so clicks on ads that are not on screen
    // are reported too.
    if (input::Listener* l = input::Active()) l->AdClicked(id);
    const Unit* u = FindUnit(id);
    if (!u) return;
    // A full-screen ad counts while it is up; a view must exist, be shown and hold an ad. Clicks
    // elsewhere raise no event.
    const bool onScreen = (up_ && up_->adUnitId == id) || (u->exists && u->shown && u->loaded);
    if (onScreen) QueueAd(u->format, AdEventKind::Clicked, id, InfoFor(id, u->format));
}

namespace {

std::optional<double> ParseDouble(const std::string& s) {
    double v = 0;
    const auto* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // Reading can stop early without an error, so the end is checked too: "1.5x" stops at the x
    // and is refused. from_chars also accepts "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> ParseInt(const std::string& s) {
    int v = 0;
    const auto* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // Rejects an empty string, a number too large for int, and text left over, as in "3.5", where
    // reading stops at the point.
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

}  // namespace

// Builds an event from text and queues it like a real one, returning nothing, or an error text
// with nothing queued. Unit state is not touched: an injected loaded event does not make the ad
// ready, and an injected initialised event does not mark the network as initialised.
std::optional<std::string> SimulatedAdNetwork::InjectEvent(
    std::string_view target, std::string_view eventName,
    const std::vector<std::pair<std::string, std::string>>& fields) {
    if (target == "sdk") {
        Queued q;
        const std::string name(eventName);
        if (name == "initialized" || name == "initialised") {
            q.channel = Channel::Initialized;
            q.config = SdkConfiguration{true, CurrentMediationConfiguration(), settings_.userConsent};
        } else if (name == "switched" || name == "mediation-switched") {
            q.channel = Channel::Switched;
            q.oldConfig = CurrentMediationConfiguration();
        } else {
            return fmt::format("unknown sdk event '{}' (expected initialized or switched)", eventName);
        }
        for (const auto& [k, v] : fields) {
            if (k == "config" && q.channel == Channel::Initialized) {
                q.config.mediationConfiguration = v;
            } else if (k == "success" && q.channel == Channel::Initialized && (v == "true" || v == "false")) {
                q.config.isSuccessfullyInitialized = v == "true";
            } else if (k == "old" && q.channel == Channel::Switched) {
                q.oldConfig = v;
            } else if (k == "new" && q.channel == Channel::Switched) {
                q.newConfig = v;
            } else {
                return fmt::format("sdk {}: unexpected field '{}'", eventName, k);
            }
        }
        queue_.push_back(std::move(q));
        return std::nullopt;
    }

    const auto slot = ParseSlot(target);
    if (!slot) return fmt::format("unknown ad format '{}' (expected banner, banner1, mrec, interstitial, "
                                  "appopen, rewarded or sdk)", target);
    const auto kind = ParseEventKind(eventName);
    if (!kind) return fmt::format("unknown ad event '{}' (expected loaded, load-failed, load-finished, displayed, "
                                  "display-failed, clicked, closed, revenue, expanded, collapsed or reward)",
                                  eventName);
    const AdFormat format = SlotFormat(*slot);
    AdEvent e;
    e.format = format;
    e.kind = *kind;
    e.adUnitId = content_.Unit(*slot).adUnitId;
    // The unit is looked for before the other fields because the default ad info depends on it;
    // the explicit fields then override that info wherever they stand in the list. With two units
    // given, the last one counts.
    for (const auto& [k, v] : fields)
        if (k == "unit") e.adUnitId = v;
    e.adInfo = InfoFor(e.adUnitId, format);
    // For target banner1 with an id that is not in the content, SlotFor falls back to the banner
    // slot, so the info is built again from banner1.
    if (*slot != SlotFor(e.adUnitId, format)) {
        // banner1 and banner share a format: take the named slot's network data.
        const UnitContent& u = content_.Unit(*slot);
        e.adInfo = AdInfo{e.adUnitId, u.mediationId, u.network, u.placement, u.revenue, u.currency};
    }
    // Error and reward are filled in for every kind of event, with defaults that the code,
    // message, label and amount fields may replace.
    e.error = ErrorInfo{*kind == AdEventKind::DisplayFailed ? ErrorCode::AdDisplayFailed : ErrorCode::AdLoadFailed,
                        "Injected"};
    e.reward = content_.network.reward;
    for (const auto& [k, v] : fields) {
        if (k == "unit") {
            continue;
        } else if (k == "network") {
            e.adInfo.networkName = v;
        } else if (k == "placement") {
            e.adInfo.networkPlacement = v;
        } else if (k == "mediation") {
            e.adInfo.mediationId = v;
        } else if (k == "currency") {
            e.adInfo.currency = v;
        } else if (k == "revenue") {
            auto d = ParseDouble(v);
            if (!d) return fmt::format("{} {}: revenue must be a number", target, eventName);
            e.adInfo.revenue = *d;
        } else if (k == "code") {
            auto c = ParseErrorCode(v);
            if (!c) return fmt::format("{} {}: unknown error code '{}' (expected Unspecified, AdLoadFailed, "
                                       "InvalidConfiguration, AdDisplayFailed or NoActivity)", target, eventName, v);
            e.error.code = *c;
        } else if (k == "message") {
            e.error.message = v;
        } else if (k == "label") {
            e.reward.label = v;
        } else if (k == "amount") {
            auto a = ParseInt(v);
            if (!a) return fmt::format("{} {}: amount must be a whole number", target, eventName);
            e.reward.amount = *a;
        } else {
            return fmt::format("{} {}: unknown field '{}' (expected unit, network, placement, mediation, revenue, "
                               "currency, code, message, label or amount)", target, eventName, k);
        }
    }
    Queued q;
    q.channel = Channel::Ad;
    q.ad = std::move(e);
    queue_.push_back(std::move(q));
    return std::nullopt;
}

// ============================================================================================
// 8. State
// ============================================================================================

namespace {
SimulatedAdNetwork::UnitState Snapshot(const std::string& id, AdFormat format, bool exists, bool shown, bool loaded,
                                       bool loading, int shows, std::optional<Anchor> anchor, bool up) {
    SimulatedAdNetwork::UnitState s;
    s.adUnitId = id;
    s.format = format;
    s.exists = exists;
    s.shown = shown;
    s.loaded = loaded;
    s.loading = loading;
    s.shows = shows;
    s.anchor = anchor;
    // A view is visible when it exists, was asked to show and holds an ad. A full-screen ad loses
    // its loaded flag on show, so being up is what counts for it.
    s.visible = IsView(format) ? (exists && shown && loaded) : up;
    return s;
}
}  // namespace

// Describes the content's unit for this slot. Before the unit is first used there is no entry for
// it, and it reads as not created, not loaded and with 0 shows.
SimulatedAdNetwork::UnitState SimulatedAdNetwork::State(Slot slot) const {
    const std::string& id = content_.Unit(slot).adUnitId;
    const AdFormat format = SlotFormat(slot);
    const Unit* u = FindUnit(id);
    UnitState s = u ? Snapshot(id, format, u->exists, u->shown, u->loaded, u->loading, u->shows, u->anchor,
                               up_ && up_->adUnitId == id)
                    : Snapshot(id, format, false, false, false, false, 0, std::nullopt, false);
    s.networkName = content_.Unit(slot).network;
    return s;
}

// Covers the units that have been used, including ids outside the content, whose network name
// comes from the format's primary slot. A slot never used is missing here, while State still
// answers for it.
std::vector<SimulatedAdNetwork::UnitState> SimulatedAdNetwork::Units() const {
    std::vector<UnitState> out;
    for (const auto& [id, u] : units_) {
        const bool up = up_ && up_->adUnitId == id;
        out.push_back(Snapshot(id, u->format, u->exists, u->shown, u->loaded, u->loading, u->shows, u->anchor, up));
        out.back().networkName = InfoFor(id, u->format).networkName;
    }
    return out;
}

// Fill, latency, duration and viewer are the current settings, which setters may have moved away
// from the content, and so may differ from those that a running load or ad started with.
std::string SimulatedAdNetwork::Describe() const {
    std::string out = fmt::format("ad network: clock {:.3f} s, {}, initialised {} ({} calls), {} queued event(s)\n",
                                  now_, reachable_ ? "reachable" : "unreachable", initialized_, initializeCalls_,
                                  queue_.size());
    out += fmt::format("  latency {} s, full-screen {} s, viewer {}\n", loadLatency_, fullscreenDuration_,
                       ViewerName(viewer_));
    for (Slot s : kAllSlots) {
        const UnitState st = State(s);
        out += fmt::format("  {:<12} fill {:<3} {} {} {}{} shows {}{}\n", SlotName(s),
                           fill_[static_cast<std::size_t>(s)] ? "on" : "off", st.visible ? "visible" : "hidden",
                           st.loaded ? "loaded" : "unloaded", st.loading ? "loading " : "",
                           IsView(SlotFormat(s)) ? (st.exists ? "created" : "not-created") : "full-screen", st.shows,
                           st.anchor ? fmt::format(" at {}", AnchorName(*st.anchor)) : "");
    }
    // closesAt is on the same clock as the first line: an ad shown at 12 s for 5 s reads "until
    // 17.000 s".
    if (up_) out += fmt::format("  up: {} '{}' until {:.3f} s\n", FormatName(up_->format), up_->adUnitId, up_->closesAt);
    if (debugger_) out += fmt::format("  mediation debugger open for id {}\n", *debugger_);
    return out;
}

}  // namespace tg::adsdk
