// Which object is the player's taxi, for the runner's contacts and the bot. Kept in one place so
// that the level's own notion of the selected taxi can replace it without touching the callers.
#pragma once

namespace tg {
class World;
class GameObject;
class Collider;
class Rigidbody;
}  // namespace tg

namespace tg::sim {

// The selected taxi: the object active in the hierarchy that carries a `PlayerController`
// (the published `PlayerController.instance` first when it is set and active). Null when there is
// none, e.g. outside "GamePlay".
GameObject* FindTaxi(World& world);
// Replaces how the taxi is found (tests with their own scenes; a level that knows better).
// nullptr goes back to the rule above.
using TaxiFinder = GameObject* (*)(World&);
void SetTaxiFinder(TaxiFinder finder);
// The taxi's own solid collider: the first non-trigger collider on the taxi object, else the
// first one below it (inactive children included, so a switched-off collider is still found).
Collider* TaxiCollider(GameObject* taxi);
// The rigid body that carries the taxi (on it or an ancestor), or null.
Rigidbody* TaxiBody(GameObject* taxi);

}  // namespace tg::sim
