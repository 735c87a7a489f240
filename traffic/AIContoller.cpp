/*
 * Runs a three-line status overlay: vehicle and human counts against their limits, and a measured
 * frame rate. Creation registers the component as the scene's manager and removal takes it out
 * again. Each frame matches the labels to showStatus and, while that is set, updates the rate and
 * rewrites the texts from counts that are only read here.
 */
#include "traffic/AIContoller.h"

#include <cstdio>

#include "character/CameraHandler.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"

namespace Zarnet {

zn::SceneInstance<AIContoller> AIContoller::manager;

void AIContoller::OnCreate() {
  zn::RegisterManager(this);
  if (CameraHandler* cam = playerCamera.get()) player = &cam->gameObject();
}

void AIContoller::OnRemove() { zn::UnregisterManager(this); }

std::string AIContoller::VehiclesText() const {
  return "Max Vehicles: " + std::to_string(currentVehicles) + "/" + std::to_string(maxVehicles);
}

std::string AIContoller::HumansText() const {
  return "Max Humans: " + std::to_string(currentHumans) + "/" + std::to_string(maxHumans);
}

std::string AIContoller::FpsText() const {
  char b[32];
  std::snprintf(b, sizeof b, "FPS: %.1f", static_cast<double>(fps));
  return b;
}

void AIContoller::Write(size_t line, const char* text) {
  if (zn::Label* l = lines[line].get()) l->SetText(text);
}

void AIContoller::OnFrame() {
  // Done before the early return, so that clearing showStatus still hides the labels. SetActive is
  // called only on a change.
  for (const auto& l : lines)
    if (zn::Label* label = l.get(); label && label->gameObject().activeSelf() != showStatus)
      label->gameObject().SetActive(showStatus);
  // While hidden, the frame count and time stand still and fps keeps its last value.
  if (!showStatus) return;
  ++frameCount;
  dt += time().deltaTime;
  const float period = 1.0f / updateRate;
  if (dt > period) {
    fps = static_cast<float>(frameCount) / dt;
    dt -= period;
    frameCount = 0;
  }
  // Written into a fixed buffer: a steady overlay allocates nothing.
  std::snprintf(buffer_, sizeof buffer_, "Max Vehicles: %d/%d", currentVehicles, maxVehicles);
  Write(0, buffer_);
  std::snprintf(buffer_, sizeof buffer_, "Max Humans: %d/%d", currentHumans, maxHumans);
  Write(1, buffer_);
  std::snprintf(buffer_, sizeof buffer_, "FPS: %.1f", static_cast<double>(fps));
  Write(2, buffer_);
}

}  // namespace Zarnet
