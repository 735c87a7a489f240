#include "character/MeleeFight.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/core/GameStats.h"
#include "engine/physics/BoxCollider.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/PunchHit.h"

namespace Zarnet {
namespace {

using testing::CombatStage;
using testing::TestBrain;

// Frames of 1/64 s: the real-time stamps are exact in binary, so "exactly one rate later"
// is exact too.
constexpr int kFps = 64;
constexpr float kDt = 1.0f / kFps;

// Bare hands with the given fire rate beside the pistol every start puts in hand.
std::shared_ptr<ResourcesManager> Fists(float fireRate, float damage = 8.0f) {
  auto r = std::make_shared<ResourcesManager>();
  auto fists = testing::TestWeapon(0, WeaponType::melee);
  fists->fireRate = fireRate;
  fists->magazineAmmo = 1;
  fists->maxAmmo = 0;
  fists->damage = damage;
  fists->randomDamage = 0;
  fists->model.body = zn::Vec3(0.0f);
  r->all_weapons.push_back(fists);
  r->all_weapons.push_back(testing::TestWeapon(1, WeaponType::pistol));
  return r;
}

// The stage's player with the humanoid body, its fighting limbs and the fists in hand.
struct Fighter {
  CombatStage st;
  MeleeFight* fight = nullptr;
  explicit Fighter(float fireRate = 0.5f, float damage = 8.0f) : st(Fists(fireRate, damage), true, {}, kFps) {
    st.Settle();
    zn::Animator* a = st.player->anim.get();
    EXPECT_NE(a, nullptr);
    if (!a) return;
    st.scene.BeginBatch();
    fight = MeleeFight::Equip(*a, zn::HumanoidProportions::For(zn::CharacterKind::Player));
    st.scene.EndBatch();
    st.player->EquipRuntimeWeapon(0);
    st.Frames(26);  // the 0.3 s of taking the weapon
  }
  PunchHit* Limb(int n) const { return fight->limbs[static_cast<size_t>(n)].get(); }
  double Stat(const char* name) const { return st.runtime->gameStats().Get(name); }
};

// Holding fire with fists starts a new punch variant each time strictly more than the fire
// rate has passed (the first frame past it, never the one exactly on it); between throws
// "punch" drops once its timer, growing by the frame time, passes 0.1 s.
TEST(Melee, PunchCadenceFollowsTheFireRate) {
  struct Case {
    float fireRate;
    int gapFrames;  // first frame strictly past the rate
  };
  for (const Case c : {Case{0.5f, 33}, Case{0.25f, 17}, Case{0.75f, 49}}) {
    Fighter f(c.fireRate);
    zn::Animator* a = f.st.player->anim.get();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(f.st.player->curWeapon.weaponType, WeaponType::melee);
    std::vector<int> rises, drops;
    std::vector<float> variants;
    bool was = false;
    for (int frame = 0; frame < 260; ++frame) {
      f.st.Hold("Fire", true);
      f.st.Frames(1);
      const bool now = a->GetBool("punch");
      if (now && !was) {
        rises.push_back(frame);
        variants.push_back(a->GetFloat("punchRandom"));
      }
      if (!now && was) drops.push_back(frame);
      was = now;
    }
    f.st.Hold("Fire", false);
    f.st.Frames(1);
    EXPECT_FALSE(a->GetBool("punch")) << "releasing fire drops the punch";
    ASSERT_GE(rises.size(), 4u) << c.fireRate;
    for (size_t i = 1; i < rises.size(); ++i) EXPECT_EQ(rises[i] - rises[i - 1], c.gapFrames) << c.fireRate << " throw " << i;
    // Up on the throw's frame and the seven after it, until the timer reaches 8/64 > 0.1.
    ASSERT_GE(drops.size(), rises.size() - 1);
    for (size_t i = 0; i + 1 < rises.size(); ++i) {
      EXPECT_EQ(drops[i] - rises[i], 8) << c.fireRate << " throw " << i;
    }
    for (float v : variants) {
      EXPECT_EQ(v, std::floor(v));
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 4.0f);
    }
    EXPECT_EQ(f.Stat("punches"), static_cast<double>(rises.size()));
  }
}

// A standing character with a brain, on a body that nothing pushes around.
StatesManager* Still(CombatStage& st, zn::Vec3 at, TestBrain** brain = nullptr) {
  StatesManager* t = st.AddTarget(at, brain);
  t->gameObject().GetComponent<zn::Rigidbody>()->SetKinematic(true);
  return t;
}

// An armed limb put where it touches two characters at once hits only one of them, once per
// swing; a seated character neither takes the blow nor uses the swing up, nor does the
// puncher's own body. Unarmed, the limb is not in the physics world at all.
TEST(Melee, OneSwingHitsTheFirstCharacterItTouches) {
  struct Case {
    const char* name;
    bool seatedA, seatedB, ownBody;
    int hits;  // characters hit by the swing
  };
  const Case cases[] = {
      {"two standing", false, false, false, 1},
      {"one seated", true, false, false, 1},
      {"both seated", true, true, false, 0},
      {"own body", false, false, true, 0},
  };
  for (const Case& c : cases) {
    Fighter f;
    ASSERT_NE(f.fight, nullptr);
    PunchHit* limb = f.Limb(zn::kPunchRightHand);
    ASSERT_NE(limb, nullptr);
    // Bones hold still, so the limb stays where the test puts it.
    f.st.player->anim.get()->SetEnabled(false);
    const zn::Vec3 feet = f.st.player->transform().position();
    const zn::Vec3 p = c.ownBody ? feet + zn::Vec3(0, 1.0f, 0) : feet + zn::Vec3(0, 1.0f, 4.0f);
    limb->transform().SetPosition(p - limb->transform().rotation() * limb->cc->center());
    // Capsules of radius 0.35 beside the point, 0.05 short of it: inside the limb's reach.
    TestBrain *brainA = nullptr, *brainB = nullptr;
    StatesManager* a = Still(f.st, zn::Vec3(p.x + 0.4f, feet.y, p.z), &brainA);
    StatesManager* b = Still(f.st, zn::Vec3(p.x - 0.4f, feet.y, p.z), &brainB);
    brainA->zombie = brainB->zombie = true;
    if (c.ownBody) {
      a->transform().SetPosition(feet + zn::Vec3(3, 0, 0));
      b->transform().SetPosition(feet + zn::Vec3(-3, 0, 0));
    }
    if (c.seatedA) a->curState = CharState::car;
    if (c.seatedB) b->curState = CharState::car;
    f.st.Frames(2);
    const int health = a->curHealth;
    ASSERT_EQ(b->curHealth, health);
    const int colliders = f.st.physics->colliderCount(), bodies = f.st.physics->bodyCount();

    limb->HitTrue();
    f.st.Frames(1);
    EXPECT_EQ(f.st.physics->colliderCount(), colliders + 1) << c.name;
    EXPECT_EQ(f.st.physics->bodyCount(), bodies + 1) << c.name;
    f.st.Frames(5);
    const int hitA = a->curHealth < health, hitB = b->curHealth < health;
    EXPECT_EQ(hitA + hitB, c.hits) << c.name;
    if (c.seatedA) {
      EXPECT_EQ(hitA, 0) << c.name;
    }
    if (c.seatedB) {
      EXPECT_EQ(hitB, 0) << c.name;
    }
    EXPECT_EQ(a->curHealth, health - 8 * hitA) << c.name << ": the fists' damage";
    EXPECT_EQ(b->curHealth, health - 8 * hitB) << c.name << ": the fists' damage";
    EXPECT_EQ(brainA->reactions + brainB->reactions, c.hits) << c.name << ": a punched zombie reacts";
    EXPECT_EQ(f.Stat("melee_hits"), c.hits) << c.name;
    EXPECT_EQ(limb->hit, c.hits == 0) << c.name << ": a hit uses the swing up";
    EXPECT_TRUE(limb->armed()) << c.name << ": the trigger stays until the swing ends";

    limb->HitFalse();
    f.st.Frames(1);
    EXPECT_EQ(f.st.physics->colliderCount(), colliders) << c.name;
    EXPECT_EQ(f.st.physics->bodyCount(), bodies) << c.name;
    // The next swing may hit again.
    limb->HitTrue();
    f.st.Frames(3);
    limb->HitFalse();
    EXPECT_EQ(f.Stat("melee_hits"), 2 * c.hits) << c.name;
  }
}

// Fire held with fists in front of a character: the punch clips arm and disarm the limbs, the
// character standing within arm's length loses health, one blow per swing at most; a seated
// one or one out of reach is never hit. Afterwards no limb is left in the physics world.
TEST(Melee, HeldFirePunchesWhatStandsWithinReach) {
  struct Case {
    const char* name;
    float distance;  // centre to centre, metres
    bool seated, hit;
  };
  const Case cases[] = {
      {"within reach", 0.85f, false, true},
      {"seated", 0.85f, true, false},
      {"out of reach", 2.5f, false, false},
  };
  for (const Case& c : cases) {
    Fighter f(0.5f, 5.0f);
    ASSERT_NE(f.fight, nullptr);
    const zn::Vec3 feet = f.st.player->transform().position();
    const zn::Vec3 ahead = zn::SafeNormalize(zn::Vec3(f.st.player->transform().forward().x, 0, f.st.player->transform().forward().z));
    StatesManager* t = Still(f.st, feet + ahead * c.distance);
    t->curHealth = t->maxHealth = 1000;
    if (c.seated) t->curState = CharState::car;
    f.st.Frames(2);
    const int colliders = f.st.physics->colliderCount();
    int armedFrames = 0;
    for (int frame = 0; frame < 320; ++frame) {
      f.st.Hold("Fire", true);
      f.st.Frames(1);
      for (int n = 0; n < zn::kPunchLimbCount; ++n)
        if (f.Limb(n) && f.Limb(n)->armed()) ++armedFrames;
    }
    f.st.Hold("Fire", false);
    f.st.Frames(64);
    const double punches = f.Stat("punches"), hits = f.Stat("melee_hits");
    EXPECT_GE(punches, 8.0) << c.name;
    EXPECT_GT(armedFrames, 0) << c.name << ": the clips armed the limbs";
    EXPECT_LT(armedFrames, 320) << c.name << ": and disarmed them between blows";
    EXPECT_EQ(hits > 0, c.hit) << c.name;
    EXPECT_LE(hits, punches) << c.name << ": at most one hit per swing";
    EXPECT_EQ(t->curHealth, 1000 - 5 * static_cast<int>(hits)) << c.name;
    EXPECT_EQ(f.st.physics->colliderCount(), colliders) << c.name << ": every limb disarmed";
  }
}

// A non-player character's blow is a ray of its reach from a unit above its feet: the player's
// body or a car just inside 2 units is hit, just beyond it is not.
TEST(Melee, ZombieBlowReachesTwoUnits) {
  struct Car : VehicleHitDoor {
    std::vector<float> damage;
    std::vector<bool> expl;
    void HitVehicle(float d, zn::Transform*, bool fromGG, bool e) override {
      EXPECT_FALSE(fromGG);
      damage.push_back(d);
      expl.push_back(e);
    }
  };
  struct Case {
    bool car;
    float gap;  // from the striker to the victim's near surface, metres
    bool hit;
  };
  const Case cases[] = {{false, 1.9f, true}, {false, 2.1f, false}, {true, 1.9f, true}, {true, 2.1f, false}};
  for (const Case& c : cases) {
    CombatStage st;
    st.Settle();
    StatesManager* player = st.player;
    const zn::Vec3 origin = player->transform().position() + zn::Vec3(10, 0, 0);
    // The striker faces +Z from `origin`.
    StatesManager* z = st.AddTarget(origin);
    z->r_manager = testing::ShippedArmoury();
    z->Init();
    z->transform().SetRotation(zn::kIdentity);
    z->gameObject().GetComponent<zn::Rigidbody>()->SetKinematic(true);
    st.scene.BeginBatch();
    zn::GameObject* model = st.scene.CreateObject("model", &z->transform());
    auto* fight = model->AddComponent<MeleeFight>();
    Car* car = nullptr;
    if (c.car) {
      zn::GameObject* body = st.scene.CreateObject("car");
      body->SetLayer(kVehicleLayer);
      body->transform().SetPosition(origin + zn::Vec3(0, 0.8f, c.gap + 1.0f));
      body->AddComponent<zn::BoxCollider>(zn::Vec3(1.8f, 1.6f, 2.0f));
      car = body->AddComponent<Car>();
    }
    st.scene.EndBatch();
    if (!c.car) {
      player->transform().SetPosition(origin + zn::Vec3(0, 0, c.gap + 0.35f));  // capsule radius 0.35
      player->gameObject().GetComponent<zn::Rigidbody>()->SetKinematic(true);
    }
    st.Frames(2);
    const int before = player->curHealth + player->curArmor;
    fight->CheckForHit(0);  // as the attack clip's event does
    if (c.car) {
      EXPECT_EQ(car->damage, c.hit ? std::vector<float>{10.0f} : std::vector<float>{}) << c.gap;
      if (c.hit) {
        EXPECT_TRUE(car->expl[0]);
      }
    } else {
      EXPECT_EQ(player->curHealth + player->curArmor < before, c.hit) << c.gap;
    }
    EXPECT_EQ(st.runtime->gameStats().Get("bites"), c.hit ? 1.0 : 0.0) << c.gap;
  }
}

}  // namespace
}  // namespace Zarnet
