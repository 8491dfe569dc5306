/*
 * Keeps a process-wide table of prefab factories by path and builds prefabs from it in the current
 * world. Registering a path again replaces its factory.
 */
#include "platform/engine/Resources.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <map>

namespace tg::Resources {
namespace {
std::map<std::string, Factory, std::less<>>& M() {
    static std::map<std::string, Factory, std::less<>> m;
    return m;
}
}  // namespace

void Register(std::string path, Factory factory) { M()[std::move(path)] = std::move(factory); }
bool Has(std::string_view path) { return M().find(path) != M().end(); }
void Clear() { M().clear(); }

GameObject* Instantiate(std::string_view path, const Vec3& position, const Quat& rotation, GameObject* parent) {
    auto it = M().find(path);
    if (it == M().end()) {
        log::Error("no resource at \"{}\"", path);
        return nullptr;
    }
    World& w = World::Current();
    w.BeginBuild();
    GameObject* root = it->second(w, parent);
    if (root) {
        // Posed before EndBuild, so hooks that run once the build closes see the final position
        // and rotation.
        root->transform().SetPosition(position);
        root->transform().SetRotation(rotation);
    }
    // Reached for a null root too, so the build is still closed.
    w.EndBuild();
    return root;
}

}  // namespace tg::Resources
