// Resources by path: prefab factories that build an object tree on demand.
#pragma once
#include "platform/engine/Math.h"

#include <functional>
#include <string>
#include <string_view>

namespace tg {

class GameObject;
class World;

namespace Resources {
// A factory builds the prefab's objects under `parent` (or as a root) and returns its root.
using Factory = std::function<GameObject*(World&, GameObject* parent)>;
void Register(std::string path, Factory factory);
bool Has(std::string_view path);
// Builds the prefab at a pose; lifecycle hooks run once the whole prefab is wired. Null (and one
// error line) for an unknown path.
GameObject* Instantiate(std::string_view path, const Vec3& position, const Quat& rotation, GameObject* parent = nullptr);
void Clear();
}  // namespace Resources

}  // namespace tg
