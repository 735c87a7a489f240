#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace zn {
class Camera;
}

namespace Zarnet {

/// The HUD's minimap: a map camera hovers above the player looking down on the city's map
/// plane, turned with the view so that up on the map is where the player looks; the player's
/// arrow sits in the middle and icons mark tracked objects (zombies, the base, hidden cars),
/// pinned to the rim in their direction when farther than the map's radius. The same icons
/// serve the big map (ForBigMap). Map heights: plane below −90, icons at −90, arrow at −80.
class Minimap : public zn::Component {
 public:
  /// This scene's minimap (see engine/core/SceneManager.h).
  static zn::SceneInstance<Minimap> inst;
  /// The minimap's own transform, parent of every icon.
  static zn::Transform* tr;
  /// The car-physics camera leads the map's turn while the player drives.
  static bool isCarPhysicsCam;

  /// Icon kinds of AddObject.
  static constexpr int kEnemy = 0, kBase = 1, kCar = 4;
  /// Beyond this distance (metres) icons sit on the rim.
  static constexpr float kRadius = 46.0f;
  static constexpr float kIconHeight = -90.0f, kArrowHeight = -80.0f, kCameraHeight = 40.0f;

  zn::Weak<zn::GameObject> playerIndicatorTransform, player, cam, carPhysicsCam, mapCam;
  /// The big map's camera (disabled; rendered once per opening of the pause menu).
  zn::Weak<zn::GameObject> bigCam;
  /// Icon templates by kind (template names; "" for none).
  std::string baseIcon, enemyIcon, carIcon;
  std::vector<zn::Weak<zn::GameObject>> objs, objsIcons;
  float mapIconScale = 15.0f;
  /// Icon and arrow scale on the minimap.
  float miniIconScale = 3.6f;
  /// The map camera renders once every this many frames (the map changes slowly).
  int renderEvery = 3;

  void OnCreate() override;
  void OnRemove() override;
  void OnLateFrame() override;

  /// Starts tracking `pol` with an icon of kind `id`; a tracked object or a kind without an
  /// icon template adds nothing.
  void AddObject(zn::GameObject* pol, int id);
  /// Stops tracking `pol` and removes its icon; an untracked object is ignored.
  void RemoveObject(zn::GameObject* pol);
  void RemoveAll();
  /// Big-map mode: large icons at their true places, no rim; false returns to the minimap.
  void ForBigMap(bool high);
  /// Renders the big map once: icons in big-map mode for that frame's picture, then back.
  void RenderBigMap();
  void AddPolice(zn::GameObject*) {}
  void RemovePolice(zn::GameObject*) {}
  void AddMisObject(zn::GameObject*, int) {}
  size_t iconCount() const { return objsIcons.size(); }

 private:
  const std::string& TemplateFor(int id) const;
  void Place();
  void ForBigMapIfNeeded();
  bool bigMode_ = false;
  int frame_ = 0;
  int bigMapFrames_ = 0;  // frames left until the big-map picture is taken
};

}  // namespace Zarnet
