/*
 * Checks that each setting reaches the part of the game it controls, is kept in the store and
 * comes back after a restart. Each test makes a SettingsStage on a temporary file, calls Settings
 * directly or moves the window's controls, and reads the effect from the stage. Moving a control
 * changes nothing in the game until SaveChange, while a direct call such as GraphLevel applies and
 * stores at once.
 */
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include "tests/settings/SettingsStage.h"

namespace Zarnet {
namespace {

TEST(Settings, FreshInstallationStartsAtMediumWithoutCityShadowsAndDefaultVolumes) {
  zn::test::TempDir dir;
  SettingsStage st(dir.File("p.sqlite"));
  st.loop.RunFrame();
  EXPECT_EQ(st.renderer->settings().qualityLevel, 1);
  EXPECT_EQ(st.Shadowing(), 0);
  EXPECT_EQ(st.gm->maxZombie, 20);
  EXPECT_FLOAT_EQ(st.cam->rotateSpeed, 0.01f);
  EXPECT_FLOAT_EQ(st.Mixer("SFX"), -5.0f);
  // One effects setting feeds both the "SFX" and the "UI" level of the mixer.
  EXPECT_FLOAT_EQ(st.Mixer("UI"), -5.0f);
  EXPECT_FLOAT_EQ(st.Mixer("Music"), -5.0f);
}

TEST(Settings, ChangedSettingsSurviveARestart) {
  zn::test::TempDir dir;
  {
    SettingsStage st(dir.File("p.sqlite"));
    st.loop.RunFrame();
    st.settings->GraphLevel(3);
    st.settings->TrafficPeople(7.0f);
    st.settings->SFXVolume(-20.0f);
    st.settings->MusicVolume(-30.0f);
    st.settings->TouchSensitivity(0.03f);
  }
  // The first stage and its store ended with their block, so what follows is read from the file.
  SettingsStage again(dir.File("p.sqlite"));
  again.loop.RunFrame();
  EXPECT_EQ(again.renderer->settings().qualityLevel, 3);
  EXPECT_EQ(again.Shadowing(), 3);
  EXPECT_EQ(again.gm->maxZombie, 7);
  EXPECT_FLOAT_EQ(again.cam->rotateSpeed, 0.03f);
  EXPECT_FLOAT_EQ(again.Mixer("SFX"), -20.0f);
  EXPECT_FLOAT_EQ(again.Mixer("UI"), -20.0f);
  EXPECT_FLOAT_EQ(again.Mixer("Music"), -30.0f);
  // The controls must show the stored values too, or the next save would write wrong ones back.
  EXPECT_EQ(again.settings->graph.get()->value(), 3);
  EXPECT_FLOAT_EQ(again.settings->humTraf.get()->value(), 7.0f);
}

TEST(Settings, CancelPutsTheWindowBackWithoutApplyingAndSaveApplies) {
  zn::test::TempDir dir;
  SettingsStage st(dir.File("p.sqlite"));
  st.settings->OpenSettings();
  EXPECT_TRUE(st.settings->settings.get()->activeSelf());
  st.settings->graph.get()->SetValue(3);
  st.settings->humTraf.get()->SetValue(40);
  // Both controls return to the values in force, level 1 and 20 people, and neither the renderer
  // nor the game manager has seen the 3 or the 40.
  st.settings->Cancel();
  EXPECT_FALSE(st.settings->settings.get()->activeSelf());
  EXPECT_EQ(st.settings->graph.get()->value(), 1);
  EXPECT_FLOAT_EQ(st.settings->humTraf.get()->value(), 20.0f);
  EXPECT_EQ(st.renderer->settings().qualityLevel, 1);
  EXPECT_EQ(st.gm->maxZombie, 20);
  st.settings->OpenSettings();
  st.settings->graph.get()->SetValue(0);
  st.settings->humTraf.get()->SetValue(12.9f);
  st.settings->SaveChange();
  EXPECT_EQ(st.renderer->settings().qualityLevel, 0);
  EXPECT_EQ(st.prefs->GetInt("Graph", -1), 0);
  EXPECT_EQ(st.gm->maxZombie, 12);  // 12.9 people truncates to 12
  EXPECT_EQ(st.prefs->GetInt("TrP", -1), 12);
}

TEST(Settings, CityShadowsOnlyAtTheTwoRichestLevels) {
  zn::test::TempDir dir;
  SettingsStage st(dir.File("p.sqlite"));
  const struct {
    // The order switches between 3 and 0 shadowing boxes, so each of the first four rows needs a
    // real change. The 7 follows level 1 and therefore keeps 0, yet the number itself is still
    // stored.
    int level, shadowing;
  } table[] = {{2, 3}, {0, 0}, {3, 3}, {1, 0}, {7, 0}};  // 7 is no level: renderers stay as they were
  for (const auto& row : table) {
    st.settings->GraphLevel(row.level);
    EXPECT_EQ(st.Shadowing(), row.shadowing) << "level " << row.level;
    EXPECT_EQ(st.prefs->GetInt("Graph", -1), row.level);
  }
}

TEST(Settings, EffectsVolumeReachesTheGameOnlyWhenPlayResumes) {
  zn::test::TempDir dir;
  SettingsStage st(dir.File("p.sqlite"));
  st.loop.RunFrame();
  // Set on the mixer directly, so Settings isn't told and the stored volume stays as it was.
  st.audio.mixer().SetFloat("SFX", Settings::kSilenceDb);  // the pause menu silences effects
  st.settings->SFXVolume(-12.0f);
  // Interface sounds follow at once, since they are heard while the menu is open. The effects stay
  // at -80 until SFXVolumeInGame brings in the new -12.
  EXPECT_FLOAT_EQ(st.Mixer("UI"), -12.0f);
  EXPECT_FLOAT_EQ(st.Mixer("SFX"), -80.0f);
  st.settings->SFXVolumeInGame();
  EXPECT_FLOAT_EQ(st.Mixer("SFX"), -12.0f);
  EXPECT_FLOAT_EQ(st.prefs->GetFloat("SFX", 0), -12.0f);
}

TEST(Settings, DensityAndDistanceStoreWholeNumbersAndSkipTheBackdrop) {
  zn::test::TempDir dir;
  SettingsStage st(dir.File("p.sqlite"));
  int told = -1;
  st.settings->peopleDensityChanged.Subscribe([&](int n) { told = n; });
  // Set before the density changes, because the flag checked below comes from comparing the living
  // with the wanted number.
  st.gm->currentZombie = 10;
  // The fraction is cut off, not rounded: 3.7 becomes 3 and, for vehicles below, 8.99 becomes 8.
  // Listeners get the whole number as well.
  st.settings->TrafficPeople(3.7f);
  EXPECT_EQ(told, 3);
  EXPECT_TRUE(st.gm->needDestroyBody);  // 10 alive, 3 wanted: the spawner thins them out
  st.settings->TrafficVehicle(8.99f);
  EXPECT_EQ(st.gm->maxVehicle, 8);
  EXPECT_EQ(st.prefs->GetInt("TrV", -1), 8);
  st.settings->RenderDistance(180.0f);
  EXPECT_FLOAT_EQ(st.camera->layerCullDistances[0], 180.0f);
  EXPECT_FLOAT_EQ(st.camera->layerCullDistances[9], 180.0f);
  // Layer 4 keeps the 50 the stage gave it, while layers 0 and 9 take the new 180.
  EXPECT_FLOAT_EQ(st.camera->layerCullDistances[4], 50.0f);
  EXPECT_FLOAT_EQ(st.prefs->GetFloat("Rend", 0), 180.0f);
}

}  // namespace
}  // namespace Zarnet
