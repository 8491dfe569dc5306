#include "presentation/Register.h"

namespace tg::presentation {
void RegisterClasses() {}
}  // namespace tg::presentation
