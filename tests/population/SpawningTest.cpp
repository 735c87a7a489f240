#include <algorithm>

#include "tests/population/PopulationStage.h"

namespace Zarnet {
namespace {

using testing::PopulationStage;

// A spawn-area marker for the spawner (read before its first frame).
void Marker(PopulationStage& st, zn::Vec3 at, float radius = 8.0f) {
  zn::GameObject* m = st.scene.CreateObject("marker");
  m->transform().SetPosition(at);
  st.spawner->spawnPoints.push_back({m, radius, 0.0f});
}

// A viewpoint looking along +Z from the player, used as the spawner's camera.
zn::GameObject* ViewAlongZ(PopulationStage& st) {
  zn::GameObject* v = st.scene.CreateObject("view");
  v->transform().SetPosition(st.player->transform().position());
  st.spawner->cam = v;
  return v;
}

// A hand-placed zombie counted as the spawner counts its own.
ZombieAI* Counted(PopulationStage& st, zn::Vec3 at) {
  ZombieAI* z = st.Zombie(at);
  ++st.gm->currentZombie;
  ++z->spawnPoint->createrCount;
  st.spawner->zombieList.emplace_back(&z->gameObject());
  return z;
}

// The spawner's list changes as zombies leave it (the last one takes the leaver's place) or go
// back to the pool: each entry still answers with the mind of its own zombie.
TEST(Spawning, EachListedZombieAnswersWithItsOwnMind) {
  PopulationStage st(2);
  ZombieAI* z[3] = {Counted(st, {0, 0, 30}), Counted(st, {10, 0, 30}), Counted(st, {-10, 0, 30})};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(st.spawner->Brain(i), z[i]) << i;
  st.spawner->Forget(z[0]->gameObject());
  EXPECT_EQ(st.spawner->Brain(0), z[2]);
  EXPECT_EQ(st.spawner->Brain(1), z[1]);
  EXPECT_EQ(st.spawner->Brain(2), nullptr);
  // A body taken from the pool again lands at the end of the list.
  st.spawner->zombieList.emplace_back(&z[0]->gameObject());
  EXPECT_EQ(st.spawner->Brain(2), z[0]);
  EXPECT_EQ(st.spawner->Brain(3), nullptr);
}

// With the default 20–200 m ring only a sector 100 m ahead of the camera qualifies.
TEST(Spawning, SectorsQualifyInTheRingAheadOfTheCamera) {
  PopulationStage st;
  ViewAlongZ(st);
  st.gm->maxZombie = 20;
  struct Row {
    zn::Vec3 at;
    bool qualifies;
  };
  const Row rows[] = {{{0, 0, 15}, false}, {{0, 0, 100}, true}, {{0, 0, 250}, false}, {{0, 0, -100}, false},
                      {{60, 0, 5}, true}};
  for (const Row& r : rows) Marker(st, r.at);
  st.Sectors();
  std::vector<int> got = st.spawner->Point();
  for (size_t i = 0; i < std::size(rows); ++i) {
    bool in = std::find(got.begin(), got.end(), static_cast<int>(i)) != got.end();
    EXPECT_EQ(in, rows[i].qualifies) << "sector at z " << rows[i].at.z << ", x " << rows[i].at.x;
  }
}

// maxZombie 20: waves fill the sectors but none holds more than 5; maxZombie 3: nobody ever.
TEST(Spawning, PerSectorCapIsAQuarterOfTheMaximum) {
  struct Row {
    int maxZombie, cap;
  };
  for (Row row : {Row{20, 5}, Row{3, 0}}) {
    PopulationStage st(8);
    ViewAlongZ(st);
    st.gm->maxZombie = row.maxZombie;
    Marker(st, {0, 0, 40});
    Marker(st, {30, 0, 60});
    Marker(st, {-30, 0, 50});
    st.Sectors();
    st.spawner->createZombie = true;
    int most = 0, everAlive = 0;
    for (int f = 0; f < 50 * 8; ++f) {
      st.Frames(1);
      for (const Sector& s : st.spawner->spawnSectors) most = std::max(most, s.createrCount);
      everAlive = std::max(everAlive, st.gm->currentZombie);
    }
    EXPECT_LE(most, row.cap) << "maxZombie " << row.maxZombie;
    if (row.cap > 0) {
      EXPECT_EQ(most, row.cap) << "the sectors fill up to the cap";
      EXPECT_EQ(everAlive, 3 * row.cap) << "every sector full: three sectors hold fewer than the maximum";
    } else {
      EXPECT_EQ(everAlive, 0);
    }
  }
}

// The cap is looked at only before a wave: with one short of the maximum, the wave still
// places one to three in every qualifying sector (at most the per-sector share), and then no
// wave follows while the count is above the maximum.
TEST(Spawning, AWaveMayGoPastTheMaximum) {
  PopulationStage st(8);
  ViewAlongZ(st);
  st.gm->maxZombie = 4;  // one per sector
  const zn::Vec3 centres[] = {{0, 0, 40}, {30, 0, 60}, {-30, 0, 50}, {20, 0, 30}};
  for (zn::Vec3 c : centres) Marker(st, c);
  st.Sectors();
  st.gm->currentZombie = 3;  // three counted elsewhere
  st.spawner->createZombie = true;
  st.Seconds(1.1f);
  EXPECT_EQ(st.gm->currentZombie, 3 + 4) << "one in each of the four sectors";
  for (const Sector& sec : st.spawner->spawnSectors) EXPECT_EQ(sec.createrCount, 1);
  st.Seconds(3.0f);
  EXPECT_EQ(st.gm->currentZombie, 7) << "no wave while above the maximum";
}

// A zombie 155 m behind the camera is moved into a sector ahead; with none it goes back to
// the pool and the count drops.
TEST(Spawning, FarBehindIsRelocatedAheadOrPooled) {
  for (bool sectorAhead : {true, false}) {
    PopulationStage st;
    st.player->transform().SetPosition({0, 0, 75});
    st.gm->maxZombie = 20;
    ViewAlongZ(st);
    if (sectorAhead) Marker(st, {40, 0, 97});
    st.Sectors();
    ZombieAI* z = Counted(st, {0, 0, -80});
    Sector* first = z->spawnPoint;
    st.Seconds(1.2f);
    const char* c = sectorAhead ? "sector ahead" : "no sector";
    EXPECT_EQ(first->createrCount, 0) << c;
    EXPECT_EQ(z->gameObject().activeInHierarchy(), sectorAhead) << c;
    EXPECT_EQ(st.gm->currentZombie, sectorAhead ? 1 : 0) << c;
    EXPECT_EQ(st.spawner->zombieList.size(), sectorAhead ? 1u : 0u) << c;
    if (sectorAhead) {
      zn::Vec3 p = z->transform().position();
      EXPECT_LT(glm::length(zn::Vec2(p.x - 40, p.z - 97)), 9.0f) << "inside the new sector";
      EXPECT_EQ(st.spawner->spawnSectors[0].createrCount, 1);
      EXPECT_EQ(z->spawnPoint, &st.spawner->spawnSectors[0]);
    } else {
      bool pooled = std::any_of(st.pool->poolZombies.begin(), st.pool->poolZombies.end(),
                                [&](const PoolObj& o) { return o.obj.get() == &z->gameObject(); });
      EXPECT_TRUE(pooled);
    }
  }
}

// An unseen corpse farther than 10 m is recycled once the first second is over; a nearer
// one stays.
TEST(Spawning, CorpsesAreRecycledAfterTheGraceWhenFarAndUnseen) {
  struct Row {
    float distance;
    bool recycled;
  };
  for (Row row : {Row{8, false}, Row{12, true}}) {
    PopulationStage st;
    ZombieAI* z = Counted(st, {0, 0, row.distance});
    st.Frames(1);
    z->states->ExplosionHit(500.0f, true, false, true);
    st.Seconds(0.85f);
    EXPECT_TRUE(z->gameObject().activeInHierarchy()) << row.distance << " m: still in its first second";
    st.Seconds(0.3f);
    EXPECT_EQ(!z->gameObject().activeInHierarchy(), row.recycled) << row.distance << " m";
    EXPECT_EQ(st.gm->currentZombie, row.recycled ? 0 : 1) << row.distance << " m";
  }
}

// Moving the people-density slider: below the number alive, zombies are removed until the
// count is back at the limit; the per-sector share follows the new limit either way.
TEST(Spawning, TheDensitySettingRemovesTheSurplusAndMovesTheShare) {
  struct Row {
    int setTo, left, share;
  };
  for (Row row : {Row{3, 3, 0}, Row{5, 5, 1}, Row{6, 6, 1}, Row{12, 6, 3}}) {
    PopulationStage st(3);
    st.gm->maxZombie = 6;
    for (int i = 0; i < 6; ++i) Counted(st, {static_cast<float>(i) * 3.0f - 8.0f, 0, 30});
    st.Seconds(1.2f);
    ASSERT_EQ(st.gm->currentZombie, 6);
    ASSERT_EQ(st.spawner->Part(), 1);
    st.settings->TrafficPeople(static_cast<float>(row.setTo));
    EXPECT_EQ(st.spawner->pissOfCake, row.share) << "set to " << row.setTo << ": recomputed on the event";
    st.Seconds(0.2f);
    EXPECT_EQ(st.gm->currentZombie, row.left) << "set to " << row.setTo;
    EXPECT_FALSE(st.gm->needDestroyBody) << "set to " << row.setTo;
    int left = 0;
    for (auto& o : st.scene.objects())
      if (o->GetComponent<ZombieAI>() && o->activeInHierarchy() && !o->pendingRemoval()) ++left;
    EXPECT_EQ(left, row.left) << "set to " << row.setTo;
    EXPECT_EQ(st.spawner->zombieList.size(), static_cast<size_t>(row.left)) << "set to " << row.setTo;
  }
}

// Taking from an empty zombie pool builds one new body instead of failing.
TEST(Spawning, EmptyPoolGrowsByOne) {
  PopulationStage st(0);
  ASSERT_TRUE(st.pool->poolZombies.empty());
  int before = st.pool->built();
  zn::GameObject* z = st.pool->TakeFromPool(PoolObjs::zombies, {0, 0, 20}, zn::kIdentity, 0);
  ASSERT_NE(z, nullptr);
  EXPECT_TRUE(z->activeInHierarchy());
  EXPECT_NE(z->GetComponent<ZombieAI>(), nullptr);
  EXPECT_EQ(st.pool->built(), before + 1);
}

// A sector off the navigation mesh and a template that does not exist are skipped: the other
// sector still fills.
TEST(Spawning, BadSectorsAndMissingTemplatesAreSkipped) {
  PopulationStage st(0);
  zn::GameObject* poolObj = st.scene.CreateObject("pool with a bad template");
  poolObj->SetActive(false);
  auto* pool = poolObj->AddComponent<PoolerForAI>();
  pool->zombies = {"NoSuchZombie", st.pool->zombies[0]};
  pool->meats = st.pool->meats;
  pool->amountH = 6;
  poolObj->SetActive(true);
  ASSERT_EQ(st.scene.Service<PoolerForAI>(), pool);
  EXPECT_EQ(pool->poolZombies.size(), 6u) << "the bad template made nothing";
  ViewAlongZ(st);
  st.gm->maxZombie = 20;
  Marker(st, {150, 0, 40}, 5.0f);  // beyond the ground: no mesh point in it
  Marker(st, {0, 0, 40});
  st.Sectors();
  st.spawner->createZombie = true;
  st.Seconds(6.0f);
  EXPECT_EQ(st.spawner->spawnSectors[0].createrCount, 0);
  EXPECT_GT(st.spawner->spawnSectors[1].createrCount, 0);
}

}  // namespace
}  // namespace Zarnet
