#pragma once
namespace tg {
class World;
}
namespace tg::scenes {
// "Splash": the consent panel and the loading bar; the long-lived managers come with it.
void BuildSplash(World& w);
}  // namespace tg::scenes
