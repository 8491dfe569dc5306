#include "presentation/Register.h"

#include "presentation/ParticleAlphaControl.h"
#include "presentation/rotatewheel.h"

namespace tg::presentation {
void RegisterClasses() {
    (void)rotatewheel::StaticClass();
    (void)ParticleAlphaControl::StaticClass();
    RegisterCameraClasses();
}
}  // namespace tg::presentation
