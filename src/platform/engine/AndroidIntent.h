// A stand-in for the Android platform's intent interface, as far as the share sheet uses it: an
// "android.content.Intent" with an action, a MIME type and string extras, the chooser that wraps
// it, and the current activity that starts it. Nothing leaves the process: a started activity is
// recorded, written to the log in one line and handed to the front end's handler (the desktop
// puts the shared text on the clipboard).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tg::android {

inline constexpr const char* kIntentClass = "android.content.Intent";

class Intent {
   public:
    Intent() = default;
    // The value of one of the class's constants ("ACTION_SEND" -> "android.intent.action.SEND",
    // "EXTRA_SUBJECT", "EXTRA_TEXT", "ACTION_CHOOSER", "EXTRA_INTENT", "EXTRA_TITLE"); "" for a
    // name the stand-in does not know.
    static std::string GetStatic(std::string_view constant);
    // An ACTION_CHOOSER intent that offers `target` under `title`.
    static Intent createChooser(const Intent& target, std::string title);

    Intent& setAction(std::string action);
    Intent& setType(std::string type);
    Intent& putExtra(std::string key, std::string value);

    const std::string& action() const { return action_; }
    const std::string& type() const { return type_; }
    // The extra under `key`, or "".
    const std::string& extra(std::string_view key) const;
    const std::map<std::string, std::string, std::less<>>& extras() const { return extras_; }
    // The intent a chooser wraps, or null.
    const Intent* target() const { return target_.get(); }

   private:
    std::string action_;
    std::string type_;
    std::map<std::string, std::string, std::less<>> extras_;
    std::shared_ptr<const Intent> target_;
};

class Activity {
   public:
    // Records the intent, logs it and passes it to the front end's handler.
    void startActivity(const Intent& intent);
};

// The engine's current activity.
Activity& currentActivity();

// Every intent started since the last Reset, in order.
const std::vector<Intent>& StartedActivities();
void Reset();
// Called with each started intent; the desktop shows the share sheet's text there. None: recorded only.
void SetActivityHandler(std::function<void(const Intent&)> handler);

}  // namespace tg::android
