// The "GamePlay" scene, built from content/city.json, levels.json and cars.json.
#pragma once
#include <string>

namespace tg {
class World;
}
namespace tg::content {
struct Content;
}

namespace tg::scenes {

// Loads and checks the content (once per process, again when `reload`) and registers the level's
// decoration prefab "GamePlay/Environment Props" built from it. False, with every content error in
// `error`, when the content is broken.
bool LoadGamePlayContent(std::string* error, bool reload = false);
// The content loaded by LoadGamePlayContent, or null.
const content::Content* GamePlayContent();

// Builds the level scene: city, taxis, spawn points, level objects, traffic, the level's screens
// and the components that run them, every scene reference wired. Logs an error and builds nothing
// when no content is loaded.
void BuildGamePlay(World& world);

}  // namespace tg::scenes
