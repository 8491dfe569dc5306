// Builders of the three scenes from content data.
#pragma once
#include <string>

namespace tg {
class World;
}

namespace tg::scenes {
bool RegisterScenes(World& world, std::string* error);
void EnsureManagers(World& world);
}  // namespace tg::scenes
