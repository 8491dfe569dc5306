// The share button: offers the game's link through the system share sheet.
#pragma once
#include "platform/engine/Component.h"

#include <string>

namespace tg::presentation {

class ShareAppLink : public Component {
    TG_COMPONENT(ShareAppLink)
   public:
    static void Describe(ClassBuilder<ShareAppLink>& c);

    std::string subject = "eg. subject";
    std::string body = "eg. body text";

    // Opens the share sheet with a plain-text message of `subject` and `body`.
    void shareText();
};

}  // namespace tg::presentation

using tg::presentation::ShareAppLink;
