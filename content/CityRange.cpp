/*
 * Defines a practice character as a template and lines up five of them across the street from the
 * player's start. The template must be registered before the range is built, since the range
 * instantiates it by name. Placement reads only the spawn's position and axes and the city's
 * street list, so it follows whichever way the spawn faces.
 */
#include "content/CityRange.h"

#include <cmath>

#include "character/MeleeFight.h"
#include "character/StatesManager.h"
#include "character/TrainingDummy.h"
#include "content/city/CityLayout.h"
#include "core/Layers.h"
#include "engine/anim/HumanoidModel.h"
#include "engine/anim/RagdollRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace zn::content {

using namespace Zarnet;

void RegisterDummyTemplate(Scene& scene) {
  scene.templates().Register("Dummy", [](GameObject& root) {
    Scene& s = root.scene();
    root.SetLayer(kNpcLayer);
    root.AddComponent<Rigidbody>()->SetMass(70.0f);
    root.AddComponent<CapsuleCollider>(0.35f, 1.8f)->SetCenter(Vec3(0, 0.9f, 0));
    root.AddComponent<AudioSource>();
    auto* sm = root.AddComponent<StatesManager>();
    sm->isAI = true;
    if (auto* bank = s.Service<SoundBank>()) {
      sm->hitAudio = bank->Variants("voice_hurt_");
      sm->screamAudio = bank->Variants("voice_scream_");
      sm->deathAudio = bank->Variants("voice_death_");
      if (ClipRef burn = bank->Get("voice_burn")) sm->flameAudio.push_back(burn);
    }
    VisibleHumanoid body = AddVisibleHumanoid(s, root, CharacterKind::Pedestrian, HumanoidLook::For(CharacterKind::Pedestrian));
    MeleeFight::Equip(*body.animator, HumanoidProportions::For(CharacterKind::Pedestrian));
    root.SetLayerRecursive(kNpcLayer);
    // Follows the recursive layer change, so that pass cannot overwrite the rag doll's own layer.
    body.model->AddComponent<RagdollRig>()->Build(HumanoidProportions::For(CharacterKind::Pedestrian), kNpcRagdollLayer);
    root.AddComponent<TrainingDummy>()->states = sm;
  });
}

void BuildShootingRange(Scene& scene, const GameObject& playerSpawn) {
  const Vec3 at = playerSpawn.transform().position();
  const Vec3 fwd = playerSpawn.transform().forward();
  // The street the player starts beside: the one whose centre line runs along the facing and
  // lies nearest. Without a city layout the dummies stand 8 m to the right.
  Vec3 across = playerSpawn.transform().right() * 8.0f;
  if (const CityLayout* city = scene.Service<CityLayout>()) {
    // The larger horizontal part of the facing decides which streets count: a facing of (0.9, 0,
    // 0.1) compares only west-east ones.
    const bool alongX = std::fabs(fwd.x) > std::fabs(fwd.z);
    float best = 1e30f;
    for (const Street& st : city->streets) {
      if (st.westEast != alongX) continue;
      const float d = (alongX ? at.z : at.x) - st.coord;
      if (std::fabs(d) < best) {
        best = std::fabs(d);
        // Mirrors the start over the centre line: at z = 5 beside a street at z = 0, d is 5 and
        // the offset is -10, which puts the row at z = -5.
        across = alongX ? Vec3(0, 0, -2.0f * d) : Vec3(-2.0f * d, 0, 0);
      }
    }
  }
  const Vec3 facing = -SafeNormalize(Vec3(across.x, 0, across.z));
  for (int i = 0; i < 5; ++i) {
    // Steps of 4 m give distances of 10, 14, 18, 22 and 26 m along the facing; the 0.05 m lift
    // starts them just above the spawn's height.
    const Vec3 p = at + across + fwd * (10.0f + 4.0f * static_cast<float>(i)) + Vec3(0, 0.05f, 0);
    scene.Instantiate("Dummy", p, LookRotation(facing, kUp));
  }
}

}  // namespace zn::content
