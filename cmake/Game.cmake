# The game itself: one library over the subsystem folders (they call each other both ways).
set(ZN_GAME_SOURCES
  core/GameManager.cpp
  core/ObjectPooler.cpp
  core/PlayerManager.cpp
  core/PlayerInventory.cpp
  core/PlayerScreen.cpp
  core/PlayerSequences.cpp
  core/Item.cpp
  core/NewGame.cpp
  core/Bot.cpp
  core/BotGunner.cpp
  core/BotDriver.cpp
  character/BloodScreen.cpp
  character/CameraHandler.cpp
  character/CameraPullIn.cpp
  character/InputHandler.cpp
  character/StatesManager.cpp
  vehicles/AIVehicle.cpp
  vehicles/CarAssembly.cpp
  vehicles/CarSpec.cpp
  vehicles/DriveVehicle.cpp
  vehicles/VehicleControl.cpp
  vehicles/VehicleCamera.cpp
  vehicles/MouseOrbitImproved.cpp
  character/MeleeFight.cpp
  population/ZombieAI.cpp
  population/CreateAI.cpp
  population/PoolerForAI.cpp
  population/DestroyGameObject.cpp
  world/MeatPosition.cpp
  world/DayNight.cpp
  world/ShitInAir.cpp
  world/DestrObj.cpp
  world/WorldProps.cpp
  character/StatesDamage.cpp
  character/AnimatorHook.cpp
  character/TrainingDummy.cpp
  character/LeftArmIK.cpp
  weapons/DataDir.cpp
  weapons/WeaponData.cpp
  weapons/WeaponHook.cpp
  weapons/WeaponModel.cpp
  weapons/CharacterWeapons.cpp
  weapons/Shooting.cpp
  weapons/Armoury.cpp
  weapons/AmmoMelee.cpp
  weapons/Crosshair.cpp
  weapons/AnimationWeapon.cpp
  weapons/WeaponUIButton.cpp
  weapons/MinigunSound.cpp
  settings/AudioManager.cpp
  settings/DisplaySettings.cpp
  settings/Settings.cpp
  hud/GameMenu.cpp
  hud/Minimap.cpp
  hud/ComboGUI.cpp
  hud/VehicleHPGUI.cpp
  hud/Deactivating.cpp
  hud/PinchOfZoom.cpp
  hud/GameUI.cpp
  hud/DrivingControls.cpp
  hud/HelpPanel.cpp
  hud/StopPanelDis.cpp
  hud/ButtonScale.cpp
  hud/HeightFromWidth.cpp
  hud/CurrentButton.cpp
  traffic/AIContoller.cpp
  traffic/AIVehicleDamage.cpp
  traffic/AIVehicleDriving.cpp
  traffic/TrafficSensor.cpp
  traffic/TrafficSpawner.cpp
  traffic/RoadLinking.cpp
  traffic/TrafficLight.cpp
  traffic/VehiclePath.cpp
  traffic/WaysControl.cpp
  vehicles/Water.cpp
  projectiles/BulletObject.cpp
  projectiles/GrenadePath.cpp
  projectiles/Bullet.cpp
  projectiles/BulletPath.cpp
  projectiles/ProjectileTemplates.cpp
  projectiles/FlameDamage.cpp
  projectiles/WeaponLauncher.cpp
  vehicles/VehicleHit.cpp
  vehicles/HideVehicle.cpp
)
add_library(zn_game STATIC ${ZN_GAME_SOURCES})
zn_warnings(zn_game)
target_include_directories(zn_game PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zn_game PUBLIC zn_core zn_prefs zn_physics zn_anim zn_anim_ragdoll zn_render zn_ui zn_input zn_audio zn_nav zn_packages nlohmann_json::nlohmann_json)

# The designer's tables travel with the build: programs and tests find them beside themselves.
add_custom_target(zn_game_data ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/data)
add_dependencies(zn_game zn_game_data)
