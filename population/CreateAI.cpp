/*
 * Keeps the streets around the player stocked with zombies. OnStart turns the spawn markers into
 * sectors; on a timer, OnFrame has Point pick the sectors in range and ahead, and CreateAIHuman
 * fills them with bodies from the pool. ChangeHumanTransorm uses the same choice of sectors to
 * move a body already in play. Each placement raises the sector's createrCount, and whoever
 * recycles the body has to lower it again.
 */
#include "population/CreateAI.h"

#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "engine/core/GameStats.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "population/PoolerForAI.h"
#include "population/ZombieAI.h"
#include "settings/Settings.h"

namespace Zarnet {
namespace {
constexpr int kTriesPerBatch = 10;
constexpr int kFailedBatchesToSkip = 3;  // a sector whose area never gives a point is left out
}  // namespace

zn::SceneInstance<CreateAI> CreateAI::inst;

void CreateAI::OnCreate() {
  zn::RegisterManager(this);
  zombieList.reserve(kMaxSectors);
  brains_.reserve(kMaxSectors);
}

void CreateAI::OnRemove() {
  // The handler captures this object, so the subscription must not outlive it.
  if (Settings* s = settings_.get()) s->peopleDensityChanged.Unsubscribe(densityToken_);
  zn::UnregisterManager(this);
}

void CreateAI::OnStart() {
  if (!gm) gm = scene().Service<GameManager>();
  if (!pl && gm && gm->player) pl = gm->player->GetComponent<StatesManager>();
  BuildSectors();
  // The people-density slider moves the cap: the per-sector share follows at once.
  Settings* s = gm ? gm->gameObject().GetComponent<Settings>() : nullptr;
  if (!s) s = scene().FindObjectOfType<Settings>(true);
  if (s) {
    settings_ = s;
    densityToken_ = s->peopleDensityChanged.Subscribe(this, [this](int) { PartOfZombie(); });
  }
  // Every figure of the population is reported, zero included.
  if (auto* stats = scene().Service<zn::GameStats>())
    for (const char* name : {"zombies_spawned", "zombie_kills", "bites", "gore_spawned", "zombie_pool_grown", "gore_pool_grown"}) stats->Add(name, 0.0);
}

void CreateAI::BuildSectors() {
  spawnSectors.clear();
  spawnSectors.reserve(spawnPoints.size());
  for (const SpawnPoint& p : spawnPoints) spawnSectors.push_back({p.go, p.radius, p.height + 2.0f, 0});
  emptyLogged_.assign(spawnSectors.size(), false);
  failedTries_.assign(spawnSectors.size(), 0);
  points_.reserve(spawnSectors.size());
  relocate_.reserve(spawnSectors.size());
  // Squared here so that Point needs no roots: 20 m and 200 m become 400 and 40000. A later change
  // to the two distances counts only after BuildSectors has run again.
  m_minDistZombie = minDistZombie * minDistZombie;
  m_maxDistZombie = maxDistZombie * maxDistZombie;
}

int CreateAI::Part() {
  GameManager* g = gm.get();
  int max = g ? g->maxZombie : 0;
  if (pissOfCake == 0 || max != lastMax_) PartOfZombie();
  return pissOfCake;
}

void CreateAI::PartOfZombie() {
  GameManager* g = gm.get();
  lastMax_ = g ? g->maxZombie : 0;
  // Integer division: a maxZombie of 30 gives 7 per sector, and one below 4 gives 0, which closes
  // every sector.
  pissOfCake = lastMax_ / 4;
}

zn::Vec3 CreateAI::ViewForward() const {
  StatesManager* p = pl.get();
  zn::GameObject* c = (p && p->curState == CharState::car && camVeh) ? camVeh.get() : cam.get();
  if (c) return c->transform().forward();
  return p ? p->transform().forward() : zn::kForward;
}

const std::vector<int>& CreateAI::Point() {
  points_.clear();
  StatesManager* p = pl.get();
  if (!p) return points_;
  zn::Vec3 at = p->transform().position();
  zn::Vec3 fwd = ViewForward();
  int cap = Part();
  for (size_t i = 0; i < spawnSectors.size(); ++i) {
    const Sector& s = spawnSectors[i];
    // A failure count returns to 0 only when CreateAIHuman places a zombie there. A sector skipped
    // here gets no further batch, so it stays out until BuildSectors runs.
    if (!s.go || s.createrCount >= cap || failedTries_[i] >= kFailedBatchesToSkip) continue;
    zn::Vec3 to = s.center() - at;
    float d = zn::SqrMagnitude(to);
    if (d <= m_minDistZombie || d >= m_maxDistZombie) continue;
    // Ahead means the half space in front of the camera, so a sector can pass without being on
    // screen.
    if (glm::dot(to, fwd) <= 0.0f) continue;
    points_.push_back(static_cast<int>(i));
  }
  return points_;
}

bool CreateAI::PlacementPoint(const Sector& s, zn::Vec3& out) {
  const zn::NavMesh* mesh = scene().Service<zn::NavMesh>();
  if (!mesh) return false;
  zn::NavHit hit;
  // One random draw per call; the callers repeat it. A hit above the sector's height is refused: a
  // marker at height 0 accepts mesh points up to 2.
  zn::Vec3 p = s.center() + scene().random().InsideUnitSphere() * s.radius;
  if (!mesh->SamplePosition(p, hit, s.radius) || hit.position.y > s.height) return false;
  out = hit.position;
  return true;
}

void CreateAI::CreateAIHuman(std::vector<int>& points) {
  zn::Random& r = scene().random();
  GameManager* g = gm.get();
  PoolerForAI* pool = scene().Service<PoolerForAI>();
  if (!g || !pool) return;
  int cap = Part();
  auto* stats = scene().Service<zn::GameStats>();
  while (!points.empty()) {
    size_t k = static_cast<size_t>(r.Range(0, static_cast<int>(points.size())));
    int index = points[k];
    Sector& s = spawnSectors[static_cast<size_t>(index)];
    int n = r.Range(1, 4);
    // Each pass is a batch of ten tries that can place several zombies. n drops for each zombie
    // and once more after an unfinished batch, so the loop ends even where no point is found: n =
    // 3 then costs three batches, or 30 tries.
    while (n > 0 && s.createrCount < cap) {
      bool placed = false;
      for (int attempt = 0; attempt < kTriesPerBatch; ++attempt) {
        zn::Vec3 at;
        if (!PlacementPoint(s, at)) continue;
        zn::GameObject* z = pool->TakeFromPool(PoolObjs::zombies, at, zn::kIdentity, 0);
        if (!z) {
          if (!templateLogged_) zn::LogError("population: the zombie pool has no template to build; spawning is skipped");
          templateLogged_ = true;
          // Ends the loop for this sector and keeps a missing body from counting as a failed
          // search for a point.
          n = 0;
          break;
        }
        placed = true;
        ++g->currentZombie;
        ++s.createrCount;
        // The zombie keeps a pointer to this element of spawnSectors, so the vector must not be
        // rebuilt or resized while zombies are in play.
        if (ZombieAI* ai = z->GetComponent<ZombieAI>()) ai->Init(s);
        zombieList.push_back(z);
        if (stats) stats->Add("zombies_spawned");
        --n;
        if (n == 0 || s.createrCount >= cap) break;
      }
      if (placed) {
        failedTries_[static_cast<size_t>(index)] = 0;
      } else if (n > 0) {
        ++failedTries_[static_cast<size_t>(index)];
        if (!emptyLogged_[static_cast<size_t>(index)]) {
          emptyLogged_[static_cast<size_t>(index)] = true;
          zn::LogWarning("population: spawn area " + std::to_string(index) +
                         " gave no navigation-mesh point in 10 tries");
        }
      }
      if (n > 0) --n;
    }
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

bool CreateAI::ChangeHumanTransorm(zn::GameObject& tr) {
  // A copy, because Point hands out its own points_ and entries are struck from the list below.
  relocate_ = Point();
  int cap = Part();
  zn::Random& r = scene().random();
  while (!relocate_.empty()) {
    size_t k = static_cast<size_t>(r.Range(0, static_cast<int>(relocate_.size())));
    Sector& s = spawnSectors[static_cast<size_t>(relocate_[k])];
    if (s.createrCount < cap)
      for (int attempt = 0; attempt < kTriesPerBatch; ++attempt) {
        zn::Vec3 at;
        if (!PlacementPoint(s, at)) continue;
        // Only the sector count rises: the body is still in currentZombie and in zombieList. The
        // caller must have taken it off its old sector beforehand.
        ++s.createrCount;
        // With the agent off, Init enables it at the new place instead of warping it.
        if (auto* a = tr.GetComponent<zn::NavAgent>()) a->SetEnabled(false);
        tr.transform().SetPositionAndRotation(at, zn::kIdentity);
        if (ZombieAI* ai = tr.GetComponent<ZombieAI>()) ai->Init(s);
        return true;
      }
    relocate_.erase(relocate_.begin() + static_cast<std::ptrdiff_t>(k));
  }
  return false;
}

void CreateAI::Forget(zn::GameObject& tr) {
  for (size_t i = 0; i < zombieList.size(); ++i)
    if (zombieList[i].get() == &tr) {
      // The order of the list has no meaning, so the last entry fills the gap.
      zombieList[i] = zombieList.back();
      zombieList.pop_back();
      return;
    }
}

ZombieAI* CreateAI::Brain(size_t i) {
  zn::GameObject* z = i < zombieList.size() ? zombieList[i].get() : nullptr;
  if (!z) return nullptr;
  if (brains_.size() < zombieList.size()) brains_.resize(zombieList.size());
  ZombieAI* ai = brains_[i].get();
  // Forget can put another zombie at this index, so the remembered brain counts only if it belongs
  // to the object now listed there.
  if (!ai || &ai->gameObject() != z) {
    ai = z->GetComponent<ZombieAI>();
    brains_[i] = ai;
  }
  return ai;
}

void CreateAI::OnFrame() {
  GameManager* g = gm.get();
  if (auto* stats = scene().Service<zn::GameStats>()) {
    stats->Sample("zombies_alive", g ? g->currentZombie : 0);
    int chasing = 0;
    for (size_t i = 0; i < zombieList.size(); ++i)
      if (ZombieAI* ai = Brain(i); ai && ai->target && !ai->dead) ++chasing;
    stats->Sample("zombies_chasing", chasing);
  }
  if (!createZombie || !g || g->currentZombie >= g->maxZombie) return;
  if (!scene().Service<zn::NavMesh>()) {
    if (!noMeshLogged_) zn::LogWarning("population: the scene has no navigation mesh; no zombies are placed");
    noMeshLogged_ = true;
    return;
  }
  // The countdown runs only while there is room for more zombies; at the cap it stands still.
  zombieTimer -= time().deltaTime;
  if (zombieTimer > 0.0f) return;
  if (!Point().empty()) CreateAIHuman(points_);
  zombieTimer = zombieTime;
}

}  // namespace Zarnet
