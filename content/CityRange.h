#pragma once
namespace zn {
class Scene;
class GameObject;
}  // namespace zn

namespace zn::content {

/// Registers the "Dummy" template: a standing pedestrian-sized character with a rag doll,
/// hit, death and burning sounds, that stands up again a while after it fell.
void RegisterDummyTemplate(Scene& scene);
/// Five dummies on the far side of the street the player starts on, 10–26 m ahead, facing
/// the player's side: a place to try every weapon.
void BuildShootingRange(Scene& scene, const GameObject& playerSpawn);

}  // namespace zn::content
