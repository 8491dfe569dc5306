#include "state/Register.h"

namespace tg::state {
void RegisterClasses() {}
}  // namespace tg::state
