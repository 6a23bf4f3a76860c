/*
 * Finds bones, slots, skins and animations by name with a plain scan that stops at the first
 * match, so of two entries with the same name the earlier one is returned; a miss gives -1 for an
 * index and null for a pointer.
 */
#include "engine/skeleton/skeleton_data.h"

#include "engine/skeleton/animation.h"

namespace engine {

SkeletonData::~SkeletonData() = default;

std::vector<std::shared_ptr<Atlas>> SkeletonData::atlases() const {
  if (!atlas_) return {};
  return {atlas_};
}

int SkeletonData::FindBoneIndex(std::string_view name) const {
  for (const BoneData& b : bones_)
    if (b.name == name) return b.index;
  return -1;
}

int SkeletonData::FindSlotIndex(std::string_view name) const {
  for (const SlotData& s : slots_)
    if (s.name == name) return s.index;
  return -1;
}

std::shared_ptr<Skin> SkeletonData::FindSkin(std::string_view name) const {
  for (const auto& s : skins_)
    if (s->name() == name) return s;
  return nullptr;
}

std::shared_ptr<Animation> SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& a : animations_)
    if (a->name() == name) return a;
  return nullptr;
}

}  // namespace engine
