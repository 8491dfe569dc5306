/*
 * Calls StaticClass on the seven component types of Loading.h for its effect alone; the returned
 * values are dropped.
 */
#include "state/Register.h"

#include "state/Loading.h"

namespace tg::state {
void RegisterClasses() {
    (void)LoadMenu::StaticClass();
    (void)loading::StaticClass();
    (void)Loading_for_ads::StaticClass();
    (void)LoadingAnimation::StaticClass();
    (void)LoadingAnimationGP_AD::StaticClass();
    (void)LoadingNew1::StaticClass();
    (void)donttt::StaticClass();
}
}  // namespace tg::state
