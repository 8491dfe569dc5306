#include "rewards/Register.h"

namespace tg::rewards {
void RegisterClasses() {}
}  // namespace tg::rewards
