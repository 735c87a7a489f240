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
  vehicles/AIVehicle.cpp
  vehicles/CarAssembly.cpp
  vehicles/CarSpec.cpp
  vehicles/DriveVehicle.cpp
  vehicles/VehicleControl.cpp
  vehicles/VehicleCamera.cpp
  vehicles/MouseOrbitImproved.cpp
  settings/AudioManager.cpp
  settings/Settings.cpp
  hud/GameMenu.cpp
  hud/Minimap.cpp
  hud/ComboGUI.cpp
  hud/VehicleHPGUI.cpp
  hud/Deactivating.cpp
  hud/PinchOfZoom.cpp
  hud/GameUI.cpp
  hud/DrivingControls.cpp
)
add_library(zn_game STATIC ${ZN_GAME_SOURCES})
zn_warnings(zn_game)
target_include_directories(zn_game PUBLIC ${PROJECT_SOURCE_DIR})

# Cars: the game reads data/cars from the build tree (copied at configure time, re-copied
# when a file there changes).
set(ZN_CAR_DATA_FILES compact sedan sports taxi cargo police)
foreach(kind ${ZN_CAR_DATA_FILES})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/cars/${kind}.json)
endforeach()
file(COPY ${PROJECT_SOURCE_DIR}/data/cars DESTINATION ${CMAKE_BINARY_DIR}/data)
target_compile_definitions(zn_game PRIVATE ZN_CARS_DATA_DIR="${CMAKE_BINARY_DIR}/data/cars")
target_link_libraries(zn_game PUBLIC zn_core zn_prefs zn_physics zn_anim zn_render zn_ui zn_input zn_audio zn_nav zn_packages)
