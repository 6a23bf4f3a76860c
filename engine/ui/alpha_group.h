// Alpha groups and masks: components that change how the graphics below them draw and take
// pointer rays. A group's alpha multiplies into every graphic below it (groups nest unless one
// ignores its parents); a rect mask clips everything below it to its rectangle; a mask clips to
// its own graphic's rectangle and may hide that graphic. Masks nest by intersection.
#pragma once

#include "engine/core/component.h"

namespace engine {

class AlphaGroup : public Behaviour {
 public:
  float alpha() const;
  // Clamped to 0..1; what a fade calls.
  void SetAlpha(float alpha);
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

 private:
  friend void RegisterUiTypes();
  float alpha_ = 1;
};

class RectMask : public Behaviour {};

class Mask : public Behaviour {
 public:
  bool showMaskGraphic = true;
};

}  // namespace engine
