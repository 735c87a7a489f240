#pragma once
#include <cstdint>

namespace Zarnet {

// The game's physics and render layers. Character rays skip the shooter's own layer, the
// rag-doll layers, wheels and the trigger-like layers (see StatesManager's masks).
constexpr int kDefaultLayer = 0;
constexpr int kWheelLayer = 8;          // wheel colliders of vehicles
constexpr int kNpcLayer = 9;            // pedestrians, police, zombies, mission enemies (tank rockets hurt them)
constexpr int kPlayerLayer = 10;        // the player's body; tank rockets push its loose bodies
constexpr int kScopeLayer = 11;         // scope parts of weapon models (hidden from the normal view)
constexpr int kNpcRagdollLayer = 12;    // rag-doll parts of non-player characters (explosions push them)
constexpr int kVehicleLayer = 14;       // vehicle hulls (every car's root body) and the street furniture
                                        // the camera also stops at; explosions and blows reach a hull's hit
                                        // door once per collider, sight and sensors count only bodies
constexpr int kPickupLayer = 15;        // pick-ups and mission triggers
constexpr int kVehicleEntryLayer = 17;  // get-in zones around vehicles
constexpr int kEffectLayer = 19;        // effects with colliders (fire, debris)
constexpr int kPlayerRagdollLayer = 20; // the player's rag-doll parts
constexpr int kMapLayer = 30;           // the flat city map far below the streets (map cameras only)
constexpr int kMapIconLayer = 31;       // minimap icons and the player's arrow (map cameras only)

/// The mask (bit n = layer n) of the given layers.
template <class... L>
constexpr uint32_t LayerMask(L... layers) {
  return ((1u << layers) | ... | 0u);
}

}  // namespace Zarnet
