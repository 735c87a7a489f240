/*
 * Publishes the layout as a scene service on creation and withdraws it on removal.
 */
#include "content/city/CityComponents.h"

#include "engine/core/Scene.h"

namespace zn::content {

void CityData::OnCreate() { scene().SetService<CityLayout>(layout_.get()); }

void CityData::OnRemove() {
  // A layout registered since by another object is left in place.
  if (scene().Service<CityLayout>() == layout_.get()) scene().SetService<CityLayout>(nullptr);
}

}  // namespace zn::content
