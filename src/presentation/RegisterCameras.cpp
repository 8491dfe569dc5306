#include "presentation/Register.h"

namespace tg::presentation {
void RegisterCameraClasses() {}
}  // namespace tg::presentation
