// The skin operation of the extension helpers: switching a skeleton character's skin by name
// and showing it at once. Main thread only.
#pragma once

#include <string>

#include "engine/skeleton/skeleton_animation.h"

namespace mossbay::CorvanaMain {

class SkinHelpers {
 public:
  // Sets the skin, puts the slots back to the setup pose, applies the current animation state
  // and rebuilds the mesh. False (logged) without a skeleton or for an unknown skin.
  static bool ChangeSkin(engine::SkeletonAnimation* skeleton, const std::string& skinName);

 protected:
  SkinHelpers() = default;
};

}  // namespace mossbay::CorvanaMain
