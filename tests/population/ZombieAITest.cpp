#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/RagdollRig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "hud/Minimap.h"
#include "vehicles/AIVehicle.h"
#include "weapons/Weapon.h"
#include "tests/population/PopulationStage.h"
#include "world/MeatPosition.h"

namespace Zarnet {
namespace {

using testing::PopulationStage;

StatesManager& Body(ZombieAI* z) { return *z->states.get(); }

// A car: a heavy box tagged "Vehicle" that the test drives by setting its velocity.
zn::Rigidbody* Car(zn::Scene& s, zn::Vec3 at) {
  zn::GameObject* car = s.CreateObject("car");
  car->SetTag("Vehicle");
  car->SetLayer(14);
  car->transform().SetPosition(at);
  car->AddComponent<zn::BoxCollider>(zn::Vec3(2.0f, 1.4f, 4.0f));
  auto* rb = car->AddComponent<zn::Rigidbody>();
  rb->SetMass(1200.0f);
  rb->SetConstraints(zn::RigidbodyConstraints::FreezeRotation);
  return rb;
}

// Gunfire is heard within the reaction distance (26.5 m) and the zombie turns on the shooter
// 0.3 s later, not before. It faces away, so it cannot see the player.
TEST(ZombieAI, HearsShotsWithinReactionDistanceAfterAThirdOfASecond) {
  struct Row {
    float distance;
    bool reacts;
  };
  for (Row row : {Row{30.0f, false}, Row{20.0f, true}}) {
    PopulationStage st;
    ZombieAI* z = st.Zombie({0, 0, row.distance}, 0.0f);
    st.Frames(2);
    st.player->shootEvent.Invoke(&st.player->transform(), nullptr, false);
    st.Seconds(0.26f);
    EXPECT_FALSE(z->already) << row.distance << " m: too early";
    st.Seconds(0.1f);
    EXPECT_EQ(z->already, row.reacts) << row.distance << " m";
    EXPECT_EQ(z->target.get() == &st.player->gameObject(), row.reacts) << row.distance << " m";
  }
}

// A wandering zombie has no target yet: its distance to the player sets how often its animator
// runs (every frame within 30 m, every 4th beyond when it is off screen), and the full rate
// comes back on the frame the player is near again.
TEST(ZombieAI, AWanderingZombieAnimatesByItsDistanceToThePlayer) {
  struct Row {
    float distance;
    int interval;
  };
  for (Row row : {Row{10.0f, 1}, Row{28.0f, 1}, Row{45.0f, 4}, Row{90.0f, 4}}) {
    PopulationStage st;
    ZombieAI* z = st.Zombie({0, 0, -row.distance}, 180.0f);  // behind the view, facing away
    st.Frames(2);
    ASSERT_FALSE(z->target) << row.distance << " m";
    zn::Animator* a = Body(z).anim.get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->updateInterval(), row.interval) << row.distance << " m";
    st.player->transform().SetPosition(z->transform().position() + zn::Vec3(0, 0, 8));
    st.Frames(1);
    EXPECT_EQ(a->updateInterval(), 1) << row.distance << " m, then 8 m";
  }
}

// Once chasing, later shots (even a hit from someone else) do not change its target.
TEST(ZombieAI, AChasingZombieIsNotRetargeted) {
  for (bool chasing : {true, false}) {
    PopulationStage st;
    ZombieAI* z = st.Zombie({0, 0, 15}, 0.0f);
    zn::GameObject* other = st.scene.CreateObject("other fighter");
    other->transform().SetPosition({5, 0, 15});
    st.Frames(2);
    if (chasing) {
      st.player->shootEvent.Invoke(&st.player->transform(), nullptr, false);
      st.Seconds(0.4f);
      ASSERT_TRUE(z->already);
    }
    z->Reaction(&other->transform(), nullptr, true);
    st.Seconds(0.4f);
    zn::GameObject* expected = chasing ? &st.player->gameObject() : other;
    EXPECT_EQ(z->target.get(), expected) << (chasing ? "chasing" : "wandering");
  }
}

// The zombie looks straight at the player 10 m away; a wall between them hides the player.
TEST(ZombieAI, AWallBlocksSight) {
  for (bool wall : {false, true}) {
    PopulationStage st(2, [wall](zn::Scene& s) {
      if (!wall) return;
      zn::GameObject* w = s.CreateObject("wall");
      w->transform().SetPosition({0, 2, 5});
      w->AddComponent<zn::BoxCollider>(zn::Vec3(8, 4, 0.4f));
    });
    ZombieAI* z = st.Zombie({0, 0, 10}, 180.0f);
    z->ChangeAIState(ZombieState::stay);  // stands still, facing the player
    z->ts = 5.0f;
    st.Seconds(1.3f);  // one look after delayFOV
    EXPECT_EQ(z->already, !wall) << (wall ? "behind a wall" : "in the open");
  }
}

// Layer 14 holds every car: only the one the player drives gives the player away. The player
// stands behind the zombie, out of its sight; a car waits in front of it.
TEST(ZombieAI, OnlyThePlayersCarIsSeenAmongTheCars) {
  struct Row {
    VehicleStatus status;
    bool noticed;
  };
  for (Row row : {Row{VehicleStatus::AI, false}, Row{VehicleStatus::EmptyOff, false}, Row{VehicleStatus::Player, true}}) {
    PopulationStage st;
    st.scene.BeginBatch();
    zn::Rigidbody* car = Car(st.scene, {0, 0.7f, 18});
    car->gameObject().AddComponent<AIVehicle>()->vehicleStatus = row.status;
    st.scene.EndBatch();
    ZombieAI* z = st.Zombie({0, 0, 10}, 0.0f);  // faces +Z: the car, away from the player
    z->ChangeAIState(ZombieState::stay);
    z->ts = 5.0f;
    st.Seconds(1.3f);
    EXPECT_EQ(z->already, row.noticed) << static_cast<int>(row.status);
  }
}

// A zombie that sees the player walks up to it and bites: the player's health goes down by
// the blows, each of them counted.
TEST(ZombieAI, SeesThenComesAndBites) {
  PopulationStage st;
  ZombieAI* z = st.Zombie({0, 0, 6}, 180.0f);
  z->ChangeAIState(ZombieState::stay);
  int health = st.player->curHealth;
  st.Seconds(1.3f);
  ASSERT_TRUE(z->already);
  st.Seconds(8.0f);
  zn::Vec3 d = z->transform().position() - st.player->transform().position();
  EXPECT_LT(glm::length(zn::Vec2(d.x, d.z)), 1.5f) << "at arm's length";
  EXPECT_LT(st.player->curHealth, health);
  EXPECT_GT(st.runtime->gameStats().Get("bites"), 0.0);
}

// A car at 4 m/s pushes a zombie without harm; at 10 m/s knocks it down (rag doll, 200 damage,
// 1000 points); at 20 m/s the zombie bursts into gore (body back in the pool, gore in its place).
TEST(ZombieAI, CarImpactsByImpactSpeed) {
  struct Row {
    float speed;
    bool dies, gore;
  };
  for (Row row : {Row{4, false, false}, Row{10, true, false}, Row{20, true, true}}) {
    PopulationStage st;
    st.player->transform().SetPosition({-8, 0, 3});  // behind the zombie, near enough to keep its corpse
    ZombieAI* z = st.Zombie({0, 0, 3}, 90.0f);
    z->ChangeAIState(ZombieState::stay);
    z->ts = 5.0f;
    zn::Rigidbody* car = Car(st.scene, {0, 0.75f, -3.0f});
    st.Frames(2);
    int health = Body(z).curHealth;
    int money = st.pm->money;
    for (int f = 0; f < 60; ++f) {  // 1.2 s: the car's front reaches the zombie at any of the speeds
      car->SetVelocity({0, 0, row.speed});
      st.Frames(1);
    }
    car->SetVelocity({0, 0, 0});
    st.Frames(5);
    EXPECT_EQ(Body(z).states.isDead, row.dies) << row.speed << " m/s";
    if (!row.dies) {
      EXPECT_EQ(Body(z).curHealth, health) << row.speed << " m/s: harmless";
    }
    EXPECT_EQ(st.pm->money - money, row.dies ? 1000 : 0) << row.speed << " m/s";
    EXPECT_EQ(z->gameObject().activeInHierarchy(), !row.gore) << row.speed << " m/s";
    bool goreOut = false;
    for (auto& o : st.scene.objects())
      if (o->GetComponent<MeatPosition>() && o->activeInHierarchy()) goreOut = true;
    EXPECT_EQ(goreOut, row.gore) << row.speed << " m/s";
    if (row.dies && !row.gore) {
      auto* rig = Body(z).activeModel->GetComponent<zn::RagdollRig>();
      ASSERT_NE(rig, nullptr);
      EXPECT_TRUE(rig->limp()) << "knocked down as a rag doll";
      EXPECT_EQ(Body(z).curHealth, health - 200);
    }
  }
}

// Pressed against the player's car (the player inside, far from the zombie's reach) the
// zombie keeps hitting it.
TEST(ZombieAI, PressedAgainstTheCarKeepsAttacking) {
  PopulationStage st;
  st.player->transform().SetPosition({40, 0, 40});
  st.player->curState = CharState::car;
  ZombieAI* z = st.Zombie({0, 0, 2.4f}, 180.0f);
  z->ChangeAIState(ZombieState::walk);
  zn::Rigidbody* car = Car(st.scene, {0, 0.75f, 0.0f});
  st.Frames(2);
  int attacking = 0, frames = 50;
  int punch = zn::Animator::StringToHash("punch");
  for (int f = 0; f < frames; ++f) {
    car->SetVelocity({0, 0, 1.0f});  // leans on the zombie, far below any harm
    st.Frames(1);
    zn::Animator* a = Body(z).anim.get();
    if (Body(z).states.isAiming && a && a->GetBool(punch)) ++attacking;
  }
  EXPECT_FALSE(Body(z).states.isDead);
  EXPECT_GT(attacking, frames * 8 / 10);
}

// A kill is heard like a shot, from the body: zombies within their reaction distance of the
// corpse come for the player even though the player is far from them; one farther does not.
// The stored kill count goes up by one.
TEST(ZombieAI, AKillDrawsTheZombiesNearTheBody) {
  PopulationStage st;
  st.prefs->SetInt("Kills", 41);
  st.player->transform().SetPosition({0, 0, -60});
  ZombieAI* victim = st.Zombie({0, 0, 30}, 0.0f);
  ZombieAI* near = st.Zombie({10, 0, 30}, 0.0f);
  ZombieAI* far = st.Zombie({-40, 0, 30}, 0.0f);
  st.Frames(2);
  Body(victim).ExplosionHit(1000.0f, true, false, true);
  EXPECT_TRUE(victim->dead);
  st.Seconds(0.4f);
  EXPECT_TRUE(near->already);
  EXPECT_EQ(near->target.get(), &st.player->gameObject());
  EXPECT_FALSE(far->already);
  EXPECT_EQ(st.prefs->GetInt("Kills", 0), 42);
}

// A killing shot at or above the head height takes the head off and scores 2000; lower, 1000.
TEST(ZombieAI, HeadShotTakesTheHeadOff) {
  struct Row {
    float above;  // metres above the head height
    bool headShot;
  };
  for (Row row : {Row{0.1f, true}, Row{-0.6f, false}}) {
    PopulationStage st;
    ZombieAI* z = st.Zombie({0, 0, 10}, 0.0f);
    st.Frames(2);
    ASSERT_TRUE(z->head);
    Weapon rifle;
    rifle.damage = 500;
    rifle.randomDamage = 0;
    RuntimeWeapon gun = RuntimeWeapon::From(rifle);
    zn::Vec3 feet = z->transform().position();
    Body(z).GetHit(gun, true, feet + zn::Vec3(0, z->headHeight + row.above, 0));
    EXPECT_TRUE(Body(z).states.isDead);
    float scale = z->head->transform().localScale().x;
    EXPECT_EQ(scale < 0.01f, row.headShot) << row.above;
    ASSERT_FALSE(st.gm->scores.empty());
    EXPECT_EQ(st.gm->scores.back(), row.headShot ? 2000 : 1000);
  }
}

// Burning puts the zombie on fire (neither ticked nor steered); when the ticks end it moves on.
TEST(ZombieAI, BurnsThenMovesOn) {
  PopulationStage st;
  ZombieAI* z = st.Zombie({0, 0, 10}, 0.0f);
  st.Frames(2);
  int health = Body(z).curHealth;
  Body(z).FlameHit();
  Body(z).FlameHit();
  st.Frames(1);
  EXPECT_EQ(z->aiState, ZombieState::onFire);
  st.Seconds(0.6f);
  EXPECT_EQ(Body(z).curHealth, health - 16) << "two ticks of 8";
  EXPECT_TRUE(z->aiState == ZombieState::run || z->aiState == ZombieState::walk);
}

// A zombie in play carries a minimap marker: taken from the pool it gets one, dying removes
// it, and a body back in the pool (or blown to gore) has none.
TEST(ZombieAI, MinimapMarkerWhileInPlay) {
  PopulationStage st;
  st.scene.templates().Register("Dot", [](zn::GameObject&) {});
  Minimap* map = st.scene.CreateObject("Minimap")->AddComponent<Minimap>();
  map->player = &st.player->gameObject();
  map->enemyIcon = "Dot";
  auto tracked = [&](ZombieAI* z) {
    return std::any_of(map->objs.begin(), map->objs.end(), [&](const auto& o) { return o.get() == &z->gameObject(); });
  };
  ZombieAI* shot = st.Zombie({0, 0, 12});
  ZombieAI* pooled = st.Zombie({6, 0, 12});
  ZombieAI* blown = st.Zombie({-6, 0, 12});
  st.Frames(2);
  EXPECT_EQ(map->iconCount(), 3u);
  for (ZombieAI* z : {shot, pooled, blown}) EXPECT_TRUE(tracked(z));
  Body(shot).ExplosionHit(1000.0f, true, false, true);
  pooled->dgo->Pooling();
  blown->MeatsCreate();
  st.Frames(2);
  EXPECT_EQ(map->iconCount(), 0u);
  for (ZombieAI* z : {shot, pooled, blown}) EXPECT_FALSE(tracked(z));
  // Taken again, the body is marked again.
  zn::GameObject* again = st.pool->TakeFromPool(PoolObjs::zombies, {0, 0, 20}, zn::kIdentity, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(map->iconCount(), 1u);
}

}  // namespace
}  // namespace Zarnet

namespace Zarnet {
namespace {

// Gore taken from the pool flies apart where the zombie was and comes to rest on the ground
// there, however far away the pool keeps its pieces.
TEST(ZombieAI, GorePiecesLandWhereTheZombieWas) {
  PopulationStage st;
  ZombieAI* z = st.Zombie({4, 0, 12});
  st.Frames(2);
  const zn::Vec3 at = z->transform().position();
  z->MeatsCreate();
  st.Seconds(3.0f);
  std::vector<MeatPosition*> gore;
  st.scene.FindObjectsOfType(gore);
  ASSERT_FALSE(gore.empty());
  int pieces = 0;
  for (MeatPosition* m : gore)
    for (zn::Transform* piece : m->transform().children()) {
      if (!piece->gameObject().GetComponent<zn::Rigidbody>()) continue;
      ++pieces;
      const zn::Vec3 p = piece->position();
      EXPECT_GT(p.y, -0.5f) << piece->gameObject().name() << " fell through the ground";
      EXPECT_LT(glm::length(zn::Vec3(p.x - at.x, 0, p.z - at.z)), 12.0f) << piece->gameObject().name();
    }
  EXPECT_GT(pieces, 3);
}

}  // namespace
}  // namespace Zarnet
