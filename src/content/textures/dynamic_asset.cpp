/*
 * Keeps a texture from the shared cache shown on whichever render component the object has.
 * LoadTexture is the centre: it decides whether the texture must be taken again, lets LoadImage
 * swap the cache reference, and gives the result to the first component found in a fixed order.
 * The per-frame update repeats this while autoLoad is on, which picks up changed paths and
 * replaces textures that are dead or very small. Release is the counterpart of LoadImage and must
 * run before another reference is taken.
 */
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

// Binds the object to one kind of component. With both an Image and a MeshRenderer present, asking
// for the image first makes it the target, and a later request for the mesh renderer returns null
// without a search.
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

// A path of just ".bytes" counts as no asset, so targetPath can take over. An empty path still
// passes here and is reported by LoadImage.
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

engine::SkeletonAnimation* DynamicAsset::skeletonRenderer() {
  if (engine::SkeletonAnimation* cached = skeleton_.get()) return cached;
  engine::SkeletonAnimation* found = sceneObject()->GetComponent<engine::SkeletonAnimation>();
  if (!found) return nullptr;
  skeleton_ = found;
  // A target of another kind stays, though the skeleton is still cached and returned.
  if (!target) target = found;
  return found;
}

void DynamicAsset::ChangeRigSkeleton(std::shared_ptr<engine::SkeletonData> dataAsset,
                                     std::shared_ptr<DynamicAssetData> data) {
  // The target itself must be the skeleton; otherwise nothing changes, the asset data included.
  auto* sk = dynamic_cast<engine::SkeletonAnimation*>(target.get());
  if (!sk) return;
  // The override belongs to the old atlas: it goes with it.
  if (mOriginalMat) sk->SetMaterialOverride(mOriginalMat.get(), nullptr);
  // Forgetting both makes the next ApplyToSkeleton choose its material from the new atlas instead
  // of keeping one from the old.
  mOriginalMat.reset();
  override_.reset();
  sk->SetSkeletonData(std::move(dataAsset));
  sk->Initialize(true);
  assetData = std::move(data);
}

void DynamicAsset::ApplyToSkeleton(engine::SkeletonAnimation& sk) {
  // This runs each frame under autoLoad, so a texture at least 128 wide that is already in place
  // leaves here. A 64 wide one gets a new material copy every time.
  if (override_ && mTexture && mTexture->width() > 127 && override_->GetTexture(nameId) == mTexture)
    return;
  // The default index is -1, so it has to be set before a skeleton can show the texture.
  if (materialIndex < 0) {
    engine::Log::Error("Please set the right material index.", this);
    return;
  }
  const auto& data = sk.skeletonData();
  if (!data) {
    engine::Log::Error("No skeleton data is set on the skeleton.", this);
    return;
  }
  const auto atlases = data->atlases();
  if (atlases.size() > 1) {
    engine::Log::Error(
        "Not support more than 1 atlas, but you may have more than 1 page for 1 atlas", this);
    return;
  }
  if (atlases.empty() || !atlases[0]) {
    engine::Log::Error("Not atlas, error file need be fixed", this);
    return;
  }
  const auto materials = atlases[0]->materials();
  const auto index = static_cast<std::size_t>(materialIndex);
  // Chosen once and then kept, because it is the key under which the override is registered and
  // later removed.
  if (!mOriginalMat) {
    if (index < materials.size()) {
      mOriginalMat = materials[index];
    } else {
      engine::Log::Error("Please fixed atlas file config, using materials larger than atlas have",
                         this);
    }
  }
  if (!mOriginalMat) {
    engine::Log::Error(
        "material with index " + std::to_string(materialIndex) + " could not be found.", this);
    return;
  }
  // The override should hang on the atlas's own material, not on a clone of it. "Hero (Clone)"
  // loses seven characters and the trailing space, and the atlas material named "Hero" is used;
  // without such a name, the one at the index is.
  if (mOriginalMat->name().find("Clone") != std::string::npos) {
    std::string plain = mOriginalMat->name();
    if (auto at = plain.find("(Clone)"); at != std::string::npos) plain.erase(at, 7);
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    std::shared_ptr<engine::Material> named;
    for (const auto& m : materials)
      if (m && m->name() == plain) named = m;
    if (named) {
      mOriginalMat = named;
    } else if (index < materials.size()) {
      mOriginalMat = materials[index];
    }
  }
  // The texture goes on a copy, so the atlas material and whatever else draws with it stay as they
  // are.
  override_ = engine::Material::CopyOf(*mOriginalMat);
  override_->SetName(mOriginalMat->name());
  override_->SetTexture(nameId, mTexture);
  sk.SetMaterialOverride(mOriginalMat.get(), override_);
}

void DynamicAsset::SetDynamicAssetData(std::shared_ptr<DynamicAssetData> data) {
  // Must come before the assignment: SetSpriteName does nothing without asset data, so the old
  // sprite is cleared while the old data is still set. On the first call there is none, and a
  // sprite name that is already set survives.
  if (data != assetData) SetSpriteName("");
  assetData = std::move(data);
  if (assetData && !assetData->path.empty()) LoadTexture(true);
}

void DynamicAsset::SetSpriteName(const std::string& name) {
  // Without asset data the name is dropped, not remembered for later.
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

// Only these two kinds take a sprite; with another target this does nothing.
void DynamicAsset::ShowSprite(const std::shared_ptr<engine::Sprite>& sprite) {
  if (engine::Image* img = image())
    img->SetSprite(sprite);
  else if (engine::SpriteRenderer* sr = spriteRenderer())
    sr->SetSprite(sprite);
}

std::shared_ptr<SpriteInfo> DynamicAsset::Record() {
  if (!assetData) return nullptr;
  // A lookup that found nothing is repeated on each call, so a record that turns up later is still
  // picked up.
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
  // Without a record the pivot is the centre.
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
  // Cleared first, so a second call gives nothing back twice. The path and flag saved at load time
  // are used below, because the public fields may have changed since.
  holding_ = false;
  if (DynamicAssetManager::IsQuitting()) return;
  if (auto* cache = DynamicAssetManager::Instance()) cache->RemoveTexture(heldPath_, heldWritable_);
}

void DynamicAsset::LoadImage(bool isAssetReady, bool isPathReady, bool /*isForceReload*/) {
  std::string path;
  // The caller must pass true only with asset data set, as it is read unchecked. An asset path
  // wins over targetPath.
  if (isAssetReady) {
    if (assetData->path.empty()) {
      engine::Log::Error("Missing Path: " + assetData->name(), this);
      // Leaves before Release, so the texture already held stays.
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
  // Only a texture really obtained counts as a held reference. After a miss currentPath is already
  // set, so it is the dead texture test in LoadTexture that brings the next try.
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
  // A texture 32 wide or less is taken again on every call, one of 33 is not. The live test stands
  // before the width because the pointer may be null.
  const bool take = (asset && currentPath != assetData->path) || forceLoad ||
                    !IsTextureLive(mTexture) || mTexture->width() < 33 ||
                    (!asset && currentPath != targetPath);
  if (take) LoadImage(asset, path, false);

  if (engine::Image* img = image()) {
    // isForceNoUpdate protects only a sprite already shown; an empty image still gets its first
    // one.
    if (!(img->sprite() && isForceNoUpdate)) img->SetSprite(CreateSprite(forceLoad));
    if (isAutoNativeSize && img->sprite()) img->SetNativeSize();
  } else if (engine::RawImage* raw = rawImage()) {
    if (!(raw->texture() && isForceNoUpdate)) raw->SetTexture(mTexture);
    if (isAutoNativeSize && raw->texture()) raw->SetNativeSize();
  } else if (engine::SpriteRenderer* sr = spriteRenderer()) {
    if (!sr->sprite() || !isForceNoUpdate) sr->SetSprite(CreateSprite(forceLoad));
  } else if (engine::SkeletonAnimation* sk = skeletonRenderer()) {
    ApplyToSkeleton(*sk);
  } else if (engine::MeshRenderer* mr = meshRenderer()) {
    ApplyToMesh(*mr);
  } else if (SetTextureScript* hook = setTextureScript()) {
    if (auto m = hook->GetMaterial(materialIndex)) m->SetTexture(nameId, mTexture);
  }
}

void DynamicAsset::ApplyToMesh(engine::MeshRenderer& renderer) {
  const auto& materials = renderer.materials();
  // An index out of range, the default -1 included, is passed over silently, where the skeleton
  // path logs it.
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

// While the path stays the same and the texture is live and wider than 32, this keeps the
// reference held and only refreshes the component.
void DynamicAsset::OnUpdate() {
  if (autoLoad) LoadTexture(false);
}

// The order settles the target when none is set: the first kind present wins, and the skeleton
// becomes it only if no other was found.
void DynamicAsset::OnEnable() {
  image();
  rawImage();
  spriteRenderer();
  meshRenderer();
  setTextureScript();
  skeletonRenderer();
}

void DynamicAsset::OnDestroy() {
  Release();
  engine::SkeletonAnimation* sk = skeleton_.get();
  if (sk && mOriginalMat) {
    const auto& overrides = sk->customMaterialOverride();
    auto it = overrides.find(mOriginalMat.get());
    // Removes the override only while it is still this object's copy, so one registered since by
    // someone else for the same material stays.
    if (it != overrides.end() && it->second == override_)
      sk->SetMaterialOverride(mOriginalMat.get(), nullptr);
  }
  override_.reset();
}

// The sprite name is a private member, which is why the class declares this function a friend.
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
