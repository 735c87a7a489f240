# The game itself: one library over the subsystem folders (they call each other both ways).
set(ZN_GAME_SOURCES
  core/GameManager.cpp
  core/ObjectPooler.cpp
  core/PlayerManager.cpp
  core/Bot.cpp
  character/BloodScreen.cpp
  character/CameraHandler.cpp
  character/InputHandler.cpp
  character/StatesManager.cpp
  settings/AudioManager.cpp
  settings/Settings.cpp
  hud/GameMenu.cpp
  hud/Minimap.cpp
  hud/ComboGUI.cpp
  hud/VehicleHPGUI.cpp
  hud/Deactivating.cpp
  hud/PinchOfZoom.cpp
  hud/HelpPanel.cpp
  hud/StopPanelDis.cpp
  hud/ButtonScale.cpp
  hud/HeightFromWidth.cpp
  hud/CurrentButton.cpp
)
add_library(zn_game STATIC ${ZN_GAME_SOURCES})
zn_warnings(zn_game)
target_include_directories(zn_game PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zn_game PUBLIC zn_core zn_prefs zn_physics zn_anim zn_render zn_ui zn_input zn_audio zn_nav zn_packages)
