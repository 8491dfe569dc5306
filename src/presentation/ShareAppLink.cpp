/*
 * Builds an Android send intent from subject and body and starts it from the current activity.
 */
#include "presentation/ShareAppLink.h"

#include "platform/engine/AndroidIntent.h"

namespace tg::presentation {

void ShareAppLink::Describe(ClassBuilder<ShareAppLink>& c) {
    c.Field("subject", &ShareAppLink::subject);
    c.Field("body", &ShareAppLink::body);
    c.Op("shareText", &ShareAppLink::shareText);
}

void ShareAppLink::shareText() {
    using android::Intent;
    Intent intent;
    intent.setAction(Intent::GetStatic("ACTION_SEND"));
    // The MIME type narrows the offered apps to those that accept plain text.
    intent.setType("text/plain");
    intent.putExtra(Intent::GetStatic("EXTRA_SUBJECT"), subject);
    intent.putExtra(Intent::GetStatic("EXTRA_TEXT"), body);
    // The chooser wraps the intent and shows "Share Via" as its title.
    android::currentActivity().startActivity(Intent::createChooser(intent, "Share Via"));
}

}  // namespace tg::presentation
