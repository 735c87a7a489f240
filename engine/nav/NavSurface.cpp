/*
 * Ties a navigation mesh and its crowd to a component's time in a scene; removal withdraws the
 * mesh service only while it is still this mesh.
 */
#include "engine/nav/NavSurface.h"

#include "engine/core/Scene.h"

namespace zn {

NavSurface::NavSurface(int maxAgents)
    : mesh_(std::make_unique<NavMesh>()), crowd_(std::make_unique<NavCrowd>(*mesh_, maxAgents)) {}

NavSurface::~NavSurface() = default;

void NavSurface::OnCreate() {
  scene().SetService<NavMesh>(mesh_.get());
  crowd_->Attach(scene());
}

void NavSurface::OnRemove() {
  crowd_->Detach();
  if (scene().Service<NavMesh>() == mesh_.get()) scene().SetService<NavMesh>(nullptr);
}

}  // namespace zn
