#include <cmath>

#include "core/Bot.h"
#include "tests/population/PopulationStage.h"

namespace Zarnet {
namespace {

using testing::PopulationStage;

// Yaw of a direction in degrees (0 along +Z, 90 along +X).
float Yaw(zn::Vec3 d) { return std::atan2(d.x, d.z) * zn::kRad2Deg; }

// The bot meets a zombie that comes for it from the side: it holds aim and fire and turns
// the view onto the zombie; a zombie that only wanders (or is too far) changes nothing.
TEST(BotFight, TurnsOnAChasingZombieAndFires) {
  struct Row {
    float distance;
    bool chasing, fights;
  };
  for (Row row : {Row{12, true, true}, Row{12, false, false}, Row{40, true, false}}) {
    PopulationStage st;
    st.scene.BeginBatch();
    st.scene.CreateObject("Bot")->AddComponent<Bot>();
    st.scene.EndBatch();
    ZombieAI* z = st.Zombie({row.distance, 0, 0}, 90.0f);  // off to the right, facing away
    z->ChangeAIState(ZombieState::stay);
    z->ts = 100.0f;
    st.spawner->zombieList.emplace_back(&z->gameObject());
    st.Frames(2);
    if (row.chasing) z->target = &st.player->gameObject();
    st.Seconds(1.5f);
    const char* what = row.fights ? "a chasing zombie near" : (row.chasing ? "chasing but far" : "wandering");
    EXPECT_EQ(st.controls().GetButton("Fire"), row.fights) << what;
    EXPECT_EQ(st.controls().GetButton("Zoom"), row.fights) << what;
    if (row.fights) {
      zn::Vec3 to = z->transform().position() - st.player->transform().position();
      float off = zn::DeltaAngle(Yaw(st.cam->transform().forward()), Yaw(to));
      EXPECT_LT(std::fabs(off), 15.0f) << "the view is on the zombie";
    }
  }
}

}  // namespace
}  // namespace Zarnet
