#include "gameplay/Register.h"

namespace tg::gameplay {
void RegisterClasses() {}
}  // namespace tg::gameplay
