// Puts a run-time-decoded texture from the texture cache on what renders its object: a UI
// image (as a sprite), a raw UI image, a sprite renderer, a skeleton (through an override of
// one of its atlas materials), the material at materialIndex of a mesh renderer, or the
// material a texture hook answers. It holds at most one cache
// reference, for currentPath, and gives it back before taking another and when destroyed.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/image.h"
#include "src/content/textures/dynamic_asset_data.h"
#include "src/foundation/ui/set_texture_script.h"

namespace mossbay {

class DynamicAsset : public engine::Behaviour {
 public:
  std::shared_ptr<DynamicAssetData> assetData;
  bool autoLoad = true;
  bool textureWriteEnable = false;
  std::int32_t materialIndex = -1;
  bool isForceNoUpdate = false;
  bool isAutoNativeSize = false;
  bool isForPreView = false;
  std::string nameId = "_MainTex";
  engine::Ref<engine::Component> target;
  std::string currentPath;
  std::string targetPath;

  const std::shared_ptr<DynamicAssetData>& dynamicAssetData() const { return assetData; }
  void SetDynamicAssetData(std::shared_ptr<DynamicAssetData> data);
  const std::string& spriteName() const { return _spriteName; }
  void SetSpriteName(const std::string& name);
  engine::Rect rect();
  engine::Vec2 pivot();
  engine::Vec2 offset() const;
  const std::shared_ptr<engine::Texture>& mainTexture() const { return mTexture; }

  void LoadTexture(bool forceLoad);
  std::shared_ptr<engine::Sprite> CreateSprite(bool forceReload);
  void LoadImage(bool isAssetReady, bool isPathReady, bool isForceReload);

  // The render components on the object; the first kind found becomes the target.
  engine::Image* image();
  engine::RawImage* rawImage();
  engine::SpriteRenderer* spriteRenderer();
  engine::MeshRenderer* meshRenderer();
  SetTextureScript* setTextureScript();
  // Looked up every time it has none, whatever the target.
  engine::SkeletonAnimation* skeletonRenderer();
  bool IsRig() { return skeletonRenderer() != nullptr; }
  // The engine has no skeleton UI graphic.
  bool IsRigUI() const { return false; }
  // A skeleton target takes the skeleton data, made again, and the asset data.
  void ChangeRigSkeleton(std::shared_ptr<engine::SkeletonData> dataAsset,
                         std::shared_ptr<DynamicAssetData> data);
  // The atlas material the skeleton's override replaces; none before the first load.
  const std::shared_ptr<engine::Material>& originalMaterial() const { return mOriginalMat; }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend void RegisterDynamicAssetComponentType();
  // The current sprite record, looked up again when its name is not spriteName.
  std::shared_ptr<SpriteInfo> Record();
  void ShowSprite(const std::shared_ptr<engine::Sprite>& sprite);
  // Gives back the reference held, if any, under the path and writability it was taken with.
  void Release();
  // The held texture into the mesh renderer's material at materialIndex, under nameId.
  void ApplyToMesh(engine::MeshRenderer& renderer);
  // Shows the held texture on the skeleton through a copy of an atlas material.
  void ApplyToSkeleton(engine::SkeletonAnimation& skeleton);

  std::string _spriteName;
  std::shared_ptr<SpriteInfo> spriteInfo;
  std::shared_ptr<engine::Texture> mTexture;
  engine::Ref<engine::Image> image_;
  engine::Ref<engine::RawImage> rawImage_;
  engine::Ref<engine::SpriteRenderer> spriteRenderer_;
  engine::Ref<engine::MeshRenderer> meshRenderer_;
  engine::Ref<SetTextureScript> setTextureScript_;
  engine::Ref<engine::SkeletonAnimation> skeleton_;
  std::shared_ptr<engine::Material> mOriginalMat;
  std::shared_ptr<engine::Material> override_;  // the copy registered for mOriginalMat
  bool holding_ = false;
  std::string heldPath_;
  bool heldWritable_ = false;
};

void RegisterDynamicAssetComponentType();

}  // namespace mossbay
