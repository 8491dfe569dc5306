/*
 * Registers the folder's component classes by asking each one for its StaticClass. The results are
 * discarded because only the call matters. The camera behaviours follow through
 * RegisterCameraClasses, so a caller needs RegisterClasses alone.
 */
#include "presentation/Register.h"

#include "platform/engine/Render.h"
#include "presentation/ActivateObjectsInSequence.h"
#include "presentation/Billboard.h"
#include "presentation/CarWiper_Animation.h"
#include "presentation/ChangeColor.h"
#include "presentation/ChangeTextureTilingWithoutUpdate.h"
#include "presentation/FPSDisplay.h"
#include "presentation/Indicator_Blinking.h"
#include "presentation/PaintParts.h"
#include "presentation/ParticleAlphaControl.h"
#include "presentation/RotateObj.h"
#include "presentation/SetColliderScale.h"
#include "presentation/ShareAppLink.h"
#include "presentation/Sound.h"
#include "presentation/Test.h"
#include "presentation/rotatewheel.h"

namespace tg::presentation {
// A component added to this folder needs its include above and its own line here, or in
// RegisterCameraClasses if it is a camera behaviour; nothing in this function finds classes by
// itself.
void RegisterClasses() {
    (void)rotatewheel::StaticClass();
    (void)ParticleAlphaControl::StaticClass();
    (void)Billboard::StaticClass();
    (void)ChangeColor::StaticClass();
    (void)ChangeTextureTilingWithoutUpdate::StaticClass();
    (void)Indicator_Blinking::StaticClass();
    (void)ActivateObjectsInSequence::StaticClass();
    (void)RotateObj::StaticClass();
    (void)CarWiper_Animation::StaticClass();
    (void)CarWiper_AnimationStop::StaticClass();
    (void)SetColliderScale::StaticClass();
    (void)Sound::StaticClass();
    (void)FPSDisplay::StaticClass();
    (void)ShareAppLink::StaticClass();
    (void)Test::StaticClass();
    (void)PaintParts::StaticClass();
    // The engine's skinned renderer, which only these behaviours read.
    (void)SkinnedMeshRenderer::StaticClass();
    // Without this call MyCamera and the other camera behaviours would be left out, since none of
    // them is named above.
    RegisterCameraClasses();
}
}  // namespace tg::presentation
