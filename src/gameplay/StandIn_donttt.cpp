/*
 * Keeps one marker object alive across scene loads; a later copy destroys its own object and
 * leaves Instance untouched.
 */
#include "gameplay/StandIn_donttt.h"

#include "platform/engine/World.h"

namespace tg::gameplay {

void StandIn_donttt::Awake() {
    if (Instance && Instance.get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    gameObject()->DontDestroyOnLoad();
}

void StandIn_donttt::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

}  // namespace tg::gameplay
