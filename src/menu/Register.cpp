#include "menu/Register.h"

namespace tg::menu {
void RegisterClasses() {}
}  // namespace tg::menu
