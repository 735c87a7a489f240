/*
 * Keeps a top-down map centred on the player and moves a marker icon for each tracked object. objs
 * and objsIcons are parallel lists, with the icon at index i belonging to the object at index i,
 * so an entry must be added to or erased from both together. A normal late frame leaves big-map
 * mode if it is on, places camera, arrow and icons, drops entries whose object is gone and
 * requests a render at intervals. RenderBigMap interrupts this for one picture, with bigMapFrames_
 * holding the layout meanwhile.
 */
#include "hud/Minimap.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/GameStats.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace Zarnet {

zn::SceneInstance<Minimap> Minimap::inst;
zn::Transform* Minimap::tr = nullptr;
bool Minimap::isCarPhysicsCam = false;

namespace {
const std::string kNone;
float Yaw(const zn::GameObject& o) { return zn::EulerAngles(o.transform().rotation()).y; }
}  // namespace

void Minimap::OnCreate() {
  zn::RegisterManager(this);
  tr = &transform();
}

void Minimap::OnRemove() {
  // Checked before unregistering, while the lookup can still return this object. If another
  // minimap holds the service, tr is left alone.
  if (scene().Service<Minimap>() == this) tr = nullptr;
  zn::UnregisterManager(this);
}

const std::string& Minimap::TemplateFor(int id) const {
  switch (id) {
    case kEnemy: return enemyIcon;
    case kBase: return baseIcon;
    case kCar: return carIcon;
    default: return kNone;
  }
}

void Minimap::AddObject(zn::GameObject* pol, int id) {
  if (!pol) return;
  for (auto& o : objs)
    if (o.get() == pol) return;
  const std::string& name = TemplateFor(id);
  // Leaving before either list has grown keeps their indices matched; the same holds when
  // Instantiate yields no icon.
  if (name.empty()) return;
  zn::GameObject* icon = scene().Instantiate(name, zn::Vec3(0.0f), zn::kIdentity, &transform());
  if (!icon) return;
  icon->transform().SetLocalScale(zn::Vec3(miniIconScale, miniIconScale, 1.2f));
  objs.emplace_back(pol);
  objsIcons.emplace_back(icon);
}

void Minimap::RemoveObject(zn::GameObject* pol) {
  if (!pol) return;
  for (size_t i = 0; i < objs.size(); ++i) {
    if (objs[i].get() != pol) continue;
    if (zn::GameObject* icon = objsIcons[i].get()) scene().Remove(icon);
    objs.erase(objs.begin() + static_cast<long>(i));
    objsIcons.erase(objsIcons.begin() + static_cast<long>(i));
    return;
  }
}

void Minimap::RemoveAll() {
  objs.clear();
  for (auto& icon : objsIcons)
    if (zn::GameObject* g = icon.get()) scene().Remove(g);
  objsIcons.clear();
}

void Minimap::RenderBigMap() {
  zn::GameObject* big = bigCam.get();
  zn::Camera* camera = big ? big->GetComponent<zn::Camera>() : nullptr;
  zn::GameObject* p = player.get();
  if (!camera || !p) return;
  // Place has to come before ForBigMap, which then replaces the rim positions with the objects'
  // true ones.
  Place();
  ForBigMap(true);
  const zn::Vec3 pp = p->transform().position();
  // The camera keeps its own height and a yaw of 0, so the big map does not turn with the view.
  big->transform().SetPositionAndRotation(zn::Vec3(pp.x, big->transform().position().y, pp.z), zn::Euler(90.0f, 0.0f, 0.0f));
  camera->RenderOnce();
  bigMapFrames_ = 1;  // this frame's render takes the picture; the next frame returns to normal
}

void Minimap::OnLateFrame() {
  // Skips the whole update while the picture is pending, since Place would pull distant icons back
  // to the rim.
  if (bigMapFrames_ > 0) {
    --bigMapFrames_;
    return;
  }
  ForBigMapIfNeeded();
  Place();
  // Tracked objects removed from the scene take their icons with them.
  for (size_t i = objs.size(); i-- > 0;)
    if (!objs[i].get()) {
      // The loop runs from the back, so an erase shifts only entries that were already visited.
      if (zn::GameObject* icon = objsIcons[i].get()) scene().Remove(icon);
      objs.erase(objs.begin() + static_cast<long>(i));
      objsIcons.erase(objsIcons.begin() + static_cast<long>(i));
    }
  // From the first frame on (the picture holds nothing before), then every renderEvery frames.
  if (zn::GameObject* mc = mapCam.get())
    if (auto* camera = mc->GetComponent<zn::Camera>()) {
      // With renderEvery at 3, frame_ goes 0, 1, 2, 0 and a render is requested at each 0.
      if (frame_ == 0) camera->RenderOnce();
      if (++frame_ >= renderEvery) frame_ = 0;
    }
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Sample("minimap_icons", static_cast<double>(objsIcons.size()));
}

void Minimap::Place() {
  zn::GameObject* p = player.get();
  if (!p) return;
  // Falls back to cam when the car camera is unset, even while the flag is on; with neither, the
  // map keeps a yaw of 0.
  zn::GameObject* view = isCarPhysicsCam && carPhysicsCam.get() ? carPhysicsCam.get() : cam.get();
  const float a = view ? Yaw(*view) : 0.0f;
  const zn::Vec3 pp = p->transform().position();
  // The camera looks straight down, turned with the view: up on the map is ahead.
  if (zn::GameObject* mc = mapCam.get())
    mc->transform().SetPositionAndRotation(zn::Vec3(pp.x, kCameraHeight, pp.z), zn::Euler(90.0f, a, 0.0f));
  zn::Vec3 arrowAt(pp.x, kArrowHeight, pp.z);
  if (zn::GameObject* arrow = playerIndicatorTransform.get())
    arrow->transform().SetPositionAndRotation(arrowAt, zn::Euler(90.0f, Yaw(*p), 0.0f));
  const zn::Quat iconRot = zn::Euler(90.0f, a, 0.0f);
  // The icons share a parent: its world-to-local matrix is inverted once, not once per icon
  // (the same product SetPosition would take).
  const zn::Transform* lastParent = nullptr;
  zn::Mat4 toParent(1.0f);
  for (size_t i = 0; i < objs.size(); ++i) {
    zn::GameObject* o = objs[i].get();
    zn::GameObject* icon = objsIcons[i].get();
    if (!o || !icon) continue;
    const zn::Vec3 op = o->transform().position();
    const zn::Vec2 d(op.x - pp.x, op.z - pp.z);
    zn::Vec3 at(op.x, kIconHeight, op.z);
    // Comparing squares avoids a root, and a zero offset never reaches normalize. An object 60
    // along x and 80 along z is 100 away, so its icon lands at 0.6 * 46 = 27.6 and 0.8 * 46 = 36.8
    // from the player.
    if (glm::dot(d, d) >= kRadius * kRadius) {
      const zn::Vec2 rim = glm::normalize(d) * kRadius;
      at = zn::Vec3(arrowAt.x + rim.x, kArrowHeight, arrowAt.z + rim.y);
    }
    zn::Transform& it = icon->transform();
    if (const zn::Transform* parent = it.parent()) {
      if (parent != lastParent) {
        lastParent = parent;
        toParent = parent->worldToLocal();
      }
      it.SetLocalPosition(zn::Vec3(toParent * zn::Vec4(at, 1.0f)));
    } else {
      it.SetPosition(at);
    }
    it.SetRotation(iconRot);
  }
}

void Minimap::ForBigMapIfNeeded() {
  if (!bigMode_) return;
  // This resets only the scales; the Place call that follows in OnLateFrame restores positions and
  // rotations.
  ForBigMap(false);
}

void Minimap::ForBigMap(bool high) {
  bigMode_ = high;
  const float s = high ? mapIconScale : miniIconScale;
  if (zn::GameObject* arrow = playerIndicatorTransform.get()) arrow->transform().SetLocalScale(zn::Vec3(s, s, 1.2f));
  for (size_t i = 0; i < objsIcons.size(); ++i) {
    zn::GameObject* icon = objsIcons[i].get();
    if (!icon) continue;
    icon->transform().SetLocalScale(zn::Vec3(s, s, 1.2f));
    if (!high) continue;
    if (zn::GameObject* o = objs[i].get()) {
      const zn::Vec3 op = o->transform().position();
      icon->transform().SetPositionAndRotation(zn::Vec3(op.x, kIconHeight, op.z), zn::Euler(90.0f, 0.0f, 0.0f));
    }
  }
}

}  // namespace Zarnet
