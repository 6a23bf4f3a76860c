// RigAttachmentChange: dresses a skeleton character by replacing one slot's attachment at a
// time with a new one of the same kind that shows a whole texture, drawn by a material made for
// that slot. Resetting a slot (no texture) destroys its material and puts the setup attachment
// back. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/skeleton_animation.h"

namespace mossbay {

class RigAttachmentChange : public engine::Behaviour {
 public:
  // The no-clothes picture shown for a missing texture.
  static constexpr const char* kTextureNonePath = "UI/Cloth/none";

  void ChangeTexture(engine::SkeletonAnimation* sk, engine::Renderer* rd,
                     const std::string& slotName, std::shared_ptr<engine::Texture> texture);
  // Slot i takes the texture of sprite i (none for a missing sprite).
  void ChangeTexture(engine::SkeletonAnimation* sk, engine::Renderer* rd,
                     const std::vector<std::string>& slotNameList,
                     const std::vector<std::shared_ptr<engine::Sprite>>& spriteList);
  void UpdateRenderQuene(std::int32_t renderQueue);

  const std::map<std::string, std::shared_ptr<engine::Material>>& slotMaterials() const {
    return m_slotDict;
  }

  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::SkeletonAnimation> skeleton;
  engine::Ref<engine::Renderer> render;
  std::map<std::string, std::shared_ptr<engine::Material>> m_slotDict;
  std::shared_ptr<engine::Texture> TextureNone;
};

// The no-clothes picture, loaded once per caller; a missing one is logged.
std::shared_ptr<engine::Texture> LoadTextureNone(const engine::Object* context);

void RegisterRigAttachmentChangeTypes();

}  // namespace mossbay
