/*
 * Models starting an Android activity inside one process. Callers build an Intent through chained
 * setters, optionally wrap it with createChooser, and pass it to Activity::startActivity, which
 * records it, logs it and calls the handler. The record and the handler share one State, and Reset
 * empties the record while the handler stays installed.
 */
#include "platform/engine/AndroidIntent.h"

#include "platform/engine/Log.h"

#include <array>
#include <utility>

namespace tg::android {
namespace {

struct State {
    std::vector<Intent> started;
    std::function<void(const Intent&)> handler;
};
State& S() {
    static State s;
    return s;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kConstants{{
    {"ACTION_SEND", "android.intent.action.SEND"},
    {"ACTION_CHOOSER", "android.intent.action.CHOOSER"},
    {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},
    {"EXTRA_TEXT", "android.intent.extra.TEXT"},
    {"EXTRA_INTENT", "android.intent.extra.INTENT"},
    {"EXTRA_TITLE", "android.intent.extra.TITLE"},
}};

}  // namespace

std::string Intent::GetStatic(std::string_view constant) {
    for (const auto& [name, value] : kConstants)
        if (name == constant) return std::string(value);
    return {};
}

Intent Intent::createChooser(const Intent& target, std::string title) {
    Intent chooser;
    chooser.setAction(GetStatic("ACTION_CHOOSER"));
    chooser.putExtra(GetStatic("EXTRA_TITLE"), std::move(title));
    // A copy, so the chooser stays valid after the caller's intent is gone, and later changes to
    // that intent don't reach it.
    chooser.target_ = std::make_shared<const Intent>(target);
    return chooser;
}

Intent& Intent::setAction(std::string action) {
    action_ = std::move(action);
    return *this;
}

Intent& Intent::setType(std::string type) {
    type_ = std::move(type);
    return *this;
}

Intent& Intent::putExtra(std::string key, std::string value) {
    extras_[std::move(key)] = std::move(value);
    return *this;
}

const std::string& Intent::extra(std::string_view key) const {
    // Returned by reference for a missing key, so it has to outlive the call.
    static const std::string none;
    auto it = extras_.find(key);
    return it == extras_.end() ? none : it->second;
}

void Activity::startActivity(const Intent& intent) {
    State& s = S();
    s.started.push_back(intent);
    // For a chooser, the type, subject and text come from the wrapped intent, while the title
    // comes from the outer one.
    const Intent* shown = intent.target() ? intent.target() : &intent;
    log::Info("android: startActivity {} \"{}\" -> {} {} subject \"{}\" text \"{}\"", intent.action(),
              intent.extra(Intent::GetStatic("EXTRA_TITLE")), shown->action(), shown->type(),
              shown->extra(Intent::GetStatic("EXTRA_SUBJECT")), shown->extra(Intent::GetStatic("EXTRA_TEXT")));
    // Called after the intent is recorded, so the handler finds it last in StartedActivities().
    if (s.handler) s.handler(intent);
}

Activity& currentActivity() {
    static Activity activity;
    return activity;
}

const std::vector<Intent>& StartedActivities() { return S().started; }

void Reset() { S().started.clear(); }

void SetActivityHandler(std::function<void(const Intent&)> handler) { S().handler = std::move(handler); }

}  // namespace tg::android
