/*
 * Collects the name of each skinned renderer, with its blend shape names indented beneath, into
 * one string and logs it as a single warning.
 */
#include "presentation/Test.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Render.h"

#include <string>

namespace tg::presentation {

void Test::Describe(ClassBuilder<Test>& c) { (void)c; }

void Test::Start() {
    log::Warn("hello");
    std::string list;
    for (SkinnedMeshRenderer* r : gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>()) {
        list += fmt::format("{}\n", r->name());
        for (const std::string& shape : r->sharedMesh.blendShapeNames) list += fmt::format("    {}\n", shape);
    }
    // Passed as an argument, not as the format, so braces in a name print unchanged.
    log::Warn("{}", list);
}

}  // namespace tg::presentation
