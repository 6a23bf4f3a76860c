#include "src/content/textures/dynamic_asset.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "src/content/textures/dynamic_asset_manager.h"
#include "src/content/textures/sprite_info.h"
#include "src/foundation/extensions/extensions.h"

namespace mossbay {

namespace {

template <class T>
T* Lookup(engine::Ref<T>& cache, engine::Ref<engine::Component>& target,
          engine::SceneObject* owner) {
  if (T* cached = cache.get()) return cached;
  if (target) return nullptr;
  if (T* found = owner->GetComponent<T>()) {
    cache = found;
    target = found;
    return found;
  }
  return nullptr;
}

bool HasAsset(const std::shared_ptr<DynamicAssetData>& data) {
  return data && data->path != ".bytes";
}

}  // namespace

engine::Image* DynamicAsset::image() {
  return Lookup(image_, target, sceneObject());
}
engine::RawImage* DynamicAsset::rawImage() {
  return Lookup(rawImage_, target, sceneObject());
}
engine::SpriteRenderer* DynamicAsset::spriteRenderer() {
  return Lookup(spriteRenderer_, target, sceneObject());
}
engine::MeshRenderer* DynamicAsset::meshRenderer() {
  return Lookup(meshRenderer_, target, sceneObject());
}
SetTextureScript* DynamicAsset::setTextureScript() {
  return Lookup(setTextureScript_, target, sceneObject());
}

void DynamicAsset::SetDynamicAssetData(std::shared_ptr<DynamicAssetData> data) {
  if (data != assetData) SetSpriteName("");
  assetData = std::move(data);
  if (assetData && !assetData->path.empty()) LoadTexture(true);
}

void DynamicAsset::SetSpriteName(const std::string& name) {
  if (!assetData) return;
  std::shared_ptr<engine::Sprite> sprite;
  if (name.empty()) {
    _spriteName.clear();
    spriteInfo.reset();
  } else {
    _spriteName = name;
    sprite = CreateSprite(false);
  }
  ShowSprite(sprite);
}

void DynamicAsset::ShowSprite(const std::shared_ptr<engine::Sprite>& sprite) {
  if (engine::Image* img = image())
    img->SetSprite(sprite);
  else if (engine::SpriteRenderer* sr = spriteRenderer())
    sr->SetSprite(sprite);
}

std::shared_ptr<SpriteInfo> DynamicAsset::Record() {
  if (!assetData) return nullptr;
  if (!spriteInfo || spriteInfo->name != _spriteName)
    spriteInfo = assetData->GetSpriteInfo(_spriteName);
  return spriteInfo;
}

engine::Rect DynamicAsset::rect() {
  auto r = Record();
  return r ? r->rect : engine::Rect{};
}

engine::Vec2 DynamicAsset::pivot() {
  auto r = Record();
  return r ? r->pivot : engine::Vec2(0.5f);
}

engine::Vec2 DynamicAsset::offset() const {
  return assetData && assetData->trimInfo ? assetData->trimInfo->GetCenterOffset()
                                          : engine::Vec2(0);
}

std::shared_ptr<engine::Sprite> DynamicAsset::CreateSprite(bool forceReload) {
  auto record = Record();
  if (!record) {
    engine::Log::Info("ERROR: Not sprite info set for this with name:" + _spriteName, this);
    return nullptr;
  }
  return record->CreateSprite(mTexture, forceReload);
}

void DynamicAsset::Release() {
  if (!holding_) return;
  holding_ = false;
  if (DynamicAssetManager::IsQuitting()) return;
  if (auto* cache = DynamicAssetManager::Instance()) cache->RemoveTexture(heldPath_, heldWritable_);
}

void DynamicAsset::LoadImage(bool isAssetReady, bool isPathReady, bool /*isForceReload*/) {
  std::string path;
  if (isAssetReady) {
    if (assetData->path.empty()) {
      engine::Log::Error("Missing Path: " + assetData->name(), this);
      return;
    }
    path = assetData->path;
  } else if (isPathReady) {
    path = targetPath;
  } else {
    return;
  }
  // Taking the texture again, even for the same path, first gives back the reference held:
  // otherwise every forced or retried load would leave one more count behind.
  Release();
  currentPath = path;
  mTexture.reset();
  auto* cache = DynamicAssetManager::Instance();
  if (!cache) return;
  mTexture = cache->GetTexture(currentPath, textureWriteEnable,
                               CorvanaMain::Extensions::GetHierarchyPath(sceneObject()));
  if (mTexture) {
    holding_ = true;
    heldPath_ = currentPath;
    heldWritable_ = textureWriteEnable;
  }
}

void DynamicAsset::LoadTexture(bool forceLoad) {
  const bool asset = HasAsset(assetData);
  const bool path = !targetPath.empty();
  if (!asset && !path) return;
  const bool take = (asset && currentPath != assetData->path) || forceLoad ||
                    !IsTextureLive(mTexture) || mTexture->width() < 33 ||
                    (!asset && currentPath != targetPath);
  if (take) LoadImage(asset, path, false);

  if (engine::Image* img = image()) {
    if (!(img->sprite() && isForceNoUpdate)) img->SetSprite(CreateSprite(forceLoad));
    if (isAutoNativeSize && img->sprite()) img->SetNativeSize();
  } else if (engine::RawImage* raw = rawImage()) {
    if (!(raw->texture() && isForceNoUpdate)) raw->SetTexture(mTexture);
    if (isAutoNativeSize && raw->texture()) raw->SetNativeSize();
  } else if (engine::SpriteRenderer* sr = spriteRenderer()) {
    if (!sr->sprite() || !isForceNoUpdate) sr->SetSprite(CreateSprite(forceLoad));
  } else if (engine::MeshRenderer* mr = meshRenderer()) {
    ApplyToMesh(*mr);
  } else if (SetTextureScript* hook = setTextureScript()) {
    if (auto m = hook->GetMaterial(materialIndex)) m->SetTexture(nameId, mTexture);
  }
}

void DynamicAsset::ApplyToMesh(engine::MeshRenderer& renderer) {
  const auto& materials = renderer.materials();
  if (materialIndex < 0 || materialIndex >= static_cast<std::int32_t>(materials.size())) return;
  const std::shared_ptr<engine::Material>& m = materials[materialIndex];
  if (!m) return;
  // A large texture already in place stays: small ones may be placeholders still loading.
  if (mTexture && m->GetTexture(nameId) == mTexture && mTexture->width() > 127) return;
  m->SetTexture(nameId, mTexture);
}

void DynamicAsset::OnCreate() {
  if (autoLoad && !isForPreView) LoadTexture(false);
}

void DynamicAsset::OnStart() {
  if (autoLoad && !isForPreView) LoadTexture(false);
}

void DynamicAsset::OnUpdate() {
  if (autoLoad) LoadTexture(false);
}

void DynamicAsset::OnEnable() {
  image();
  rawImage();
  spriteRenderer();
  meshRenderer();
  setTextureScript();
}

void DynamicAsset::OnDestroy() {
  Release();
}

void RegisterDynamicAssetComponentType() {
  engine::Types::Register<DynamicAsset>("DynamicAsset")
      .Base<engine::Behaviour>()
      .Field("assetData", &DynamicAsset::assetData)
      .Field("autoLoad", &DynamicAsset::autoLoad)
      .Field("textureWriteEnable", &DynamicAsset::textureWriteEnable)
      .Field("materialIndex", &DynamicAsset::materialIndex)
      .Field("isForceNoUpdate", &DynamicAsset::isForceNoUpdate)
      .Field("isAutoNativeSize", &DynamicAsset::isAutoNativeSize)
      .Field("isForPreView", &DynamicAsset::isForPreView)
      .Field("nameId", &DynamicAsset::nameId)
      .Field("targetPath", &DynamicAsset::targetPath)
      .Field("_spriteName", &DynamicAsset::_spriteName);
}

}  // namespace mossbay
