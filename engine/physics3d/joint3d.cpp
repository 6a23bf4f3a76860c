/*
 * Adds a joint to the 3D world on enable and removes it on disable or destruction.
 */
#include "engine/physics3d/joint3d.h"

#include "engine/physics3d/world3d.h"

namespace engine {

void Joint::OnEnable() {
  World3D::Get().Add(this);
}
void Joint::OnDisable() {
  if (World3D* w = World3D::IfMade()) w->Remove(this);
}
void Joint::OnDestroy() {
  OnDisable();
}
Joint::~Joint() {
  OnDisable();
}

}  // namespace engine
