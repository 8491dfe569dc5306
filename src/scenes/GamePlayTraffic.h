// The level's traffic cars and pedestrians, built from the city's paths, and the small scene
// components the level markers need.
#pragma once

namespace tg {
class World;
class GameObject;
}  // namespace tg
namespace tg::gameplay {
class Player_Extras;
}
namespace tg::content {
struct Content;
struct Path;
}

namespace tg::scenes {

// Every traffic car and pedestrian under one group "Traffic", moving along the city's paths,
// each with its front stop sensor; the group's low-memory switch beside it. Returns the group.
GameObject* BuildGamePlayTraffic(World& w, const content::Content& c);

// Gives the particles under every checkpoint (objects tagged "CheckPoint") their fade, switched
// off until the taxi passes the checkpoint.
void FitCheckpointFades(World& w);

// One traffic car or pedestrian (with its limp copy) under `parent`, `startAt` metres along the
// path; `n` numbers its name. The scene builds its traffic with these; tests too.
GameObject* BuildTrafficCar(World& w, GameObject* parent, const content::Path& path, float startAt, int n);
GameObject* BuildPedestrian(World& w, GameObject* parent, const content::Path& path, float startAt, int n);

// The two door animations the level screens' holder keeps (only the opening one is used: the
// taxi's door takes its controller when a passenger gets out).
void FitDoorAnimations(World& w, gameplay::Player_Extras* extras);

}  // namespace tg::scenes
