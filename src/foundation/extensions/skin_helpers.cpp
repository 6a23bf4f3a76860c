/*
 * Switches a skeleton's skin by name, returning before the slots or the mesh are touched when
 * there is no skeleton or no such skin.
 */
#include "src/foundation/extensions/skin_helpers.h"

#include "engine/core/log.h"

namespace mossbay::CorvanaMain {

bool SkinHelpers::ChangeSkin(engine::SkeletonAnimation* skeleton, const std::string& skinName) {
  engine::Skeleton* skel = skeleton ? skeleton->skeleton() : nullptr;
  if (!skel) {
    engine::Log::Warning("ChangeSkin: no skeleton to change");
    return false;
  }
  if (!skel->SetSkin(skinName)) {
    engine::Log::Warning("ChangeSkin: no skin named " + skinName, skeleton);
    return false;
  }
  // The slots are reset after the skin is set and before the refresh, so the refresh works on both
  // changes.
  skel->SetSlotsToSetupPose();
  skeleton->Refresh();
  return true;
}

}  // namespace mossbay::CorvanaMain
