// RigAttachmentChange2: dresses a skeleton character on a private copy of its skin. A slot's
// attachment is cloned, remapped onto a region showing the new texture (a loose texture, or a
// run-time texture from the texture cache with its trim), and drawn by a material of its own
// made from the atlas material; stencil masking and premultiplied alpha are set on it. The
// atlas material itself is never changed, so other slots and characters keep their look.
// Resetting a slot puts the skin's original entry back. Changing skins can carry the replaced
// pieces over. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/skeleton/skeleton_animation.h"
#include "src/content/textures/dynamic_asset_data.h"

namespace mossbay {

class RigAttachmentChange2 : public engine::Behaviour {
 public:
  using Key = std::pair<int, std::string>;

  void ChangeTexture(engine::SkeletonAnimation* sk, const std::string& slotName,
                     std::shared_ptr<engine::Texture> texture, engine::StencilCompare maskFunction,
                     std::int32_t SlotIndex, bool isUsePMA);
  // Slot i takes the texture of sprite i (none for a missing sprite), unmasked, without
  // premultiplied alpha, on the slot's first attachment.
  void ChangeTexture(engine::SkeletonAnimation* sk, const std::vector<std::string>& slotNameList,
                     const std::vector<std::shared_ptr<engine::Sprite>>& spriteList);
  // The same with a texture from the texture cache, placed by the data's trim. The cache
  // reference is given back when the slot is replaced again, reset, or the component ends.
  void ChangeTexture2(engine::SkeletonAnimation* sk, const std::string& slotName,
                      const std::shared_ptr<DynamicAssetData>& data,
                      engine::StencilCompare maskFunction, std::int32_t SlotIndex);
  void ChangeSkin(engine::SkeletonAnimation* sk, const std::string& skinName, bool keepChanged,
                  bool cloneMeshesAsLinked);

  static std::shared_ptr<engine::Attachment> GetRemappedClone(
      const engine::Attachment& o, std::shared_ptr<engine::AtlasRegion> atlasRegion,
      bool cloneMeshAsLinked, bool useOriginalRegionSize, float scale,
      bool useTrimedTextureOriginalSize);

  const std::map<std::string, std::shared_ptr<engine::Material>>& slotMaterials() const {
    return m_slotDict;
  }
  const std::map<Key, std::string>& replacedEntries() const { return m_AttachmentDict; }
  const std::shared_ptr<engine::Skin>& privateSkin() const { return customSkin; }

  void OnStart() override;
  void OnDestroy() override;

 private:
  struct Replacement {
    std::shared_ptr<engine::AtlasRegion> region;
    std::shared_ptr<engine::Material> material;
  };
  // Prepares the skeleton, the source material and the private skin; null without a skeleton.
  engine::Skeleton* Prepare(engine::SkeletonAnimation* sk);
  // Steps shared by both kinds of texture, from finding the slot's entry on.
  bool Replace(engine::Slot& slot, const std::string& slotName, std::int32_t SlotIndex,
               engine::StencilCompare maskFunction, const Replacement& with, bool trimmed);
  // Puts the skin's own entries back for every replacement of the slot and drops its material.
  void Reset(engine::Skeleton& skel, engine::Slot& slot, const std::string& slotName);
  void ReleaseHeld(const std::string& slotName);

  engine::Ref<engine::SkeletonAnimation> skeleton;
  std::shared_ptr<engine::Skin> customSkin;
  std::string customSkinBase_;  // the data skin the private skin was copied from
  std::shared_ptr<engine::Material> sourceMaterial;
  std::map<std::string, std::shared_ptr<engine::Material>> m_slotDict;
  std::map<Key, std::string> m_AttachmentDict;
  std::map<std::string, std::string> heldPaths_;  // slot name -> cache path taken for it
  std::shared_ptr<engine::Texture> TextureNone;
};

void RegisterRigAttachmentChange2Type();

}  // namespace mossbay
