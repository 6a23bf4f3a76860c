/*
 * Swaps the pictures of a character's slots by replacing entries in a skin of its own. Both kinds
 * of texture change call Prepare, which settles the skeleton, source material and private skin,
 * then build a region and a material and hand them to Replace. Replace records the material by
 * slot name and the skin entry by index and name; Reset undoes a change from these records, and
 * ChangeSkin uses the entry record to carry pieces over. Textures taken from DynamicAssetManager
 * are tracked in heldPaths_ until ReleaseHeld gives them back.
 */
#include "src/effects/rig_attachment_change2.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/render/shader.h"
#include "src/content/textures/dynamic_asset_manager.h"
#include "src/effects/rig_attachment_change.h"
#include "src/foundation/extensions/extensions.h"

namespace mossbay {

namespace {

using engine::AtlasRegion;
using engine::Material;

constexpr float kCloneScale = 0.01f;
// Regions this narrow are placeholders: the clone takes the new picture's size instead.
constexpr int kPlaceholderWidth = 16;

// Describes the texture as one unrotated region that fills it: a 256x128 picture gives width 256
// and height 128, original size the same. The page stays unset, because the callers build it from
// the finished material.
std::shared_ptr<AtlasRegion> RegionFor(const engine::Texture& texture) {
  auto region = std::make_shared<AtlasRegion>();
  region->name = texture.name();
  region->index = -1;
  region->width = region->originalWidth = texture.width();
  region->height = region->originalHeight = texture.height();
  region->rotate = false;
  region->x = region->y = 0;
  region->u = 0, region->v = 1, region->u2 = 1, region->v2 = 0;
  return region;
}

// Gives 0 without a region and for kinds other than region and mesh. As 0 is not above
// kPlaceholderWidth, Replace treats these like placeholders.
int RegionWidth(const engine::Attachment& a) {
  std::shared_ptr<AtlasRegion> r;
  if (a.kind() == engine::AttachmentKind::Region)
    r = static_cast<const engine::RegionAttachment&>(a).region();
  if (a.kind() == engine::AttachmentKind::Mesh)
    r = static_cast<const engine::MeshAttachment&>(a).region();
  return r ? r->width : 0;
}

// Turns "hat.png.bytes" into "hat" for the suffix ".png.bytes". The size test comes first because
// the subtraction would wrap around for a shorter name.
std::string WithoutSuffix(std::string name, std::string_view suffix) {
  if (name.size() >= suffix.size() &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.resize(name.size() - suffix.size());
  return name;
}

}  // namespace

std::shared_ptr<engine::Attachment> RigAttachmentChange2::GetRemappedClone(
    const engine::Attachment& o, std::shared_ptr<AtlasRegion> atlasRegion, bool cloneMeshAsLinked,
    bool useOriginalRegionSize, float scale, bool useTrimedTextureOriginalSize) {
  return engine::RemappedClone(o, std::move(atlasRegion), cloneMeshAsLinked, useOriginalRegionSize,
                               scale, useTrimedTextureOriginalSize);
}

void RigAttachmentChange2::OnStart() {
  TextureNone = LoadTextureNone(this);
}

void RigAttachmentChange2::OnDestroy() {
  while (!heldPaths_.empty()) ReleaseHeld(heldPaths_.begin()->first);
}

// Does nothing when the slot holds no path. OnDestroy passes the map's own key by reference, so
// slotName must not be read once the entry is erased; the path is copied out for the same reason.
void RigAttachmentChange2::ReleaseHeld(const std::string& slotName) {
  auto it = heldPaths_.find(slotName);
  if (it == heldPaths_.end()) return;
  const std::string path = it->second;
  heldPaths_.erase(it);
  if (DynamicAssetManager::IsQuitting()) return;
  if (auto* cache = DynamicAssetManager::Instance()) cache->RemoveTexture(path, false);
}

// The first skeleton given is kept, and later values of sk are ignored while that reference holds.
// Callers must stop on null, since customSkin may then be unset.
engine::Skeleton* RigAttachmentChange2::Prepare(engine::SkeletonAnimation* sk) {
  if (!skeleton) skeleton = sk;
  engine::SkeletonAnimation* owner = skeleton.get();
  engine::Skeleton* skel = owner ? owner->skeleton() : nullptr;
  if (!skel) {
    engine::Log::Warning("RigAttachmentChange2: no skeleton to change", this);
    return nullptr;
  }
  if (!sourceMaterial) {
    for (const auto& atlas : skel->data()->atlases()) {
      if (!atlas || atlas->pages().empty()) continue;
      sourceMaterial = atlas->pages().front()->material;
      break;
    }
  }
  // Runs on first use and again whenever the skeleton wears another skin, as after ChangeSkin. The
  // name is read before UnshareSkin because Reset needs the skin the copy came from.
  if (!customSkin || skel->skin() != customSkin) {
    customSkinBase_ = skel->skin() ? skel->skin()->name() : std::string();
    customSkin = owner->UnshareSkin(true, true);
  }
  return skel;
}

// A null texture resets a slot that is already in m_slotDict and dresses any other with
// TextureNone. So once a null call has dressed a slot, the next null call resets it.
void RigAttachmentChange2::ChangeTexture(engine::SkeletonAnimation* sk, const std::string& slotName,
                                         std::shared_ptr<engine::Texture> texture,
                                         engine::StencilCompare maskFunction,
                                         std::int32_t SlotIndex, bool isUsePMA) {
  engine::Skeleton* skel = Prepare(sk);
  if (!skel) return;
  engine::Slot* slot = skel->FindSlot(slotName);
  if (!slot) return;
  if (!texture) {
    texture = TextureNone;
    if (m_slotDict.count(slotName)) {
      Reset(*skel, *slot, slotName);
      return;
    }
    if (!texture) {
      engine::Log::Warning("RigAttachmentChange2: no texture for slot " + slotName, this);
      return;
    }
  }
  Replacement with;
  with.region = RegionFor(*texture);
  // Asked of the source, not of the copy, which gets the sprite shader in either case. With
  // another source shader isUsePMA has no effect.
  const bool spriteSource = !sourceMaterial || sourceMaterial->shader() == engine::Shaders::kSprite;
  if (sourceMaterial) {
    with.material = Material::CopyOf(*sourceMaterial);
    with.material->SetShader(engine::Shaders::kSprite);
    with.material->SetName(texture->name() + sourceMaterial->shader());
  } else {
    with.material = std::make_shared<Material>(engine::Shaders::kSprite);
    with.material->SetBlend(engine::BlendMode::Alpha);
    with.material->SetRenderQueue(engine::kQueueTransparent);
    with.material->SetName(texture->name());
  }
  if (isUsePMA && spriteSource) {
    with.material->SetBlend(engine::BlendMode::Premultiplied);
    with.material->SetFloat("_SrcBlend", 1);
    with.material->SetFloat("_DstBlend", 10);
  }
  with.material->SetFloat("_StencilComp", static_cast<float>(maskFunction));
  with.material->SetMainTexture(texture);
  with.region->page = engine::AtlasPage::FromMaterial(with.material);
  Replace(*slot, slotName, SlotIndex, maskFunction, with, false);
}

void RigAttachmentChange2::ChangeTexture(
    engine::SkeletonAnimation* sk, const std::vector<std::string>& slotNameList,
    const std::vector<std::shared_ptr<engine::Sprite>>& spriteList) {
  for (std::size_t i = 0; i < slotNameList.size(); ++i) {
    const auto sprite = i < spriteList.size() ? spriteList[i] : nullptr;
    ChangeTexture(sk, slotNameList[i], sprite ? sprite->texture : nullptr,
                  engine::StencilCompare::Always, 0, false);
  }
}

void RigAttachmentChange2::ChangeTexture2(engine::SkeletonAnimation* sk,
                                          const std::string& slotName,
                                          const std::shared_ptr<DynamicAssetData>& data,
                                          engine::StencilCompare maskFunction,
                                          std::int32_t SlotIndex) {
  engine::Skeleton* skel = Prepare(sk);
  if (!skel) return;
  engine::Slot* slot = skel->FindSlot(slotName);
  if (!slot) return;
  if (!data || data->path.empty()) {
    engine::Log::Warning("RigAttachmentChange2: no run-time picture for slot " + slotName, this);
    return;
  }
  // The new texture is fetched before Replace releases the slot's earlier one, so setting the same
  // path again keeps at least one reference throughout.
  auto* cache = DynamicAssetManager::Instance();
  auto texture = cache ? cache->GetTexture(data->path, false,
                                           CorvanaMain::Extensions::GetHierarchyPath(sceneObject()))
                       : nullptr;
  if (!texture) {
    engine::Log::Warning(
        "RigAttachmentChange2: no texture at " + data->path + " for slot " + slotName, this);
    return;
  }
  // With a valid trim, a 150x140 texture cut from a 200x200 picture at (20,30) gets width 150,
  // original width 200 and x offset 20. Without one the original size is 0 and the clone is made
  // with the trim flag off.
  const bool trimmed = data->IsTrimValid();
  Replacement with;
  with.region = RegionFor(*texture);
  with.region->originalWidth = trimmed ? data->trimInfo->originWidth : 0;
  with.region->originalHeight = trimmed ? data->trimInfo->originHeight : 0;
  with.region->offsetX = trimmed ? data->trimInfo->trimRect.x : 0;
  with.region->offsetY = trimmed ? data->trimInfo->trimRect.y : 0;
  std::string name = WithoutSuffix(texture->name(), ".png.bytes");
  if (sourceMaterial) {
    with.material = Material::CopyOf(*sourceMaterial);
    name += sourceMaterial->shader();
  } else {
    with.material = std::make_shared<Material>(engine::Shaders::kSprite);
    with.material->SetBlend(engine::BlendMode::Alpha);
    with.material->SetRenderQueue(engine::kQueueTransparent);
  }
  with.material->SetName(name);
  with.material->SetFloat("_StencilComp", static_cast<float>(maskFunction));
  with.material->SetTexture("_MainTex", texture);
  with.region->page = engine::AtlasPage::FromMaterial(with.material);
  // Nothing in the skin shows the texture after a failure, so its reference goes back at once.
  if (!Replace(*slot, slotName, SlotIndex, maskFunction, with, trimmed)) {
    cache->RemoveTexture(data->path, false);
    return;
  }
  // Recorded only after Replace, whose ReleaseHeld call would otherwise give back this new path
  // instead of the old one.
  heldPaths_[slotName] = data->path;
}

// Needs a successful Prepare, since customSkin is used unchecked. Each false return comes before
// the first change to the skin or the records, so there is nothing to undo.
bool RigAttachmentChange2::Replace(engine::Slot& slot, const std::string& slotName,
                                   std::int32_t SlotIndex, engine::StencilCompare maskFunction,
                                   const Replacement& with, bool trimmed) {
  engine::Skeleton* skel = skeleton.get() ? skeleton->skeleton() : nullptr;
  const int index = slot.index();
  const std::vector<std::string> names = customSkin->NamesForSlot(index);
  if (SlotIndex < 0 || static_cast<std::size_t>(SlotIndex) >= names.size()) {
    engine::Log::Warning("Not attachment found for slot: " + slotName, this);
    return false;
  }
  std::string name = names[static_cast<std::size_t>(SlotIndex)];
  // On a repeated change of the same private skin this is the clone put there last time, so its
  // region's width decides: 17 or more keeps the original size, 16 or less takes the new
  // picture's.
  auto original = customSkin->GetAttachment(index, name);
  if (!original || !skel) return false;
  // The atlas material is shared by every slot and character of the atlas: the mask goes on
  // the new material only.
  auto clone = GetRemappedClone(*original, with.region, true,
                                RegionWidth(*original) > kPlaceholderWidth, kCloneScale, trimmed);
  if (name.empty()) name = slotName + "_a_1";
  customSkin->SetAttachment(index, name, clone);
  // Puts every slot back to its setup attachment, not just the changed one, so that the new entry
  // is picked up from the skin.
  skel->SetSlotsToSetupPose();
  ReleaseHeld(slotName);
  // An earlier material of the slot goes with the clone that shows it.
  m_slotDict[slotName] = with.material;
  // The mask of the latest call goes to the materials of all replaced slots, not to this slot's
  // alone.
  for (auto& [n, m] : m_slotDict)
    if (m) m->SetFloat("_StencilComp", static_cast<float>(maskFunction));
  m_AttachmentDict[{index, name}] = slotName;
  return true;
}

void RigAttachmentChange2::Reset(engine::Skeleton& skel, engine::Slot& slot,
                                 const std::string& slotName) {
  // The skin's own entries come back from the data, so no clone with a destroyed material
  // stays in the private skin.
  const auto base = skel.data()->FindSkin(customSkinBase_);
  const auto& fallback = skel.data()->defaultSkin();
  for (auto it = m_AttachmentDict.begin(); it != m_AttachmentDict.end();) {
    if (it->second != slotName) {
      ++it;
      continue;
    }
    // index and name refer into the map's key, so erasing the entry must stay the last step of the
    // pass.
    const auto& [index, name] = it->first;
    // The skin the private copy came from is asked first, then the default skin. A name found in
    // neither, such as one made up by Replace for an unnamed entry, is removed.
    std::shared_ptr<engine::Attachment> own = base ? base->GetAttachment(index, name) : nullptr;
    if (!own && fallback) own = fallback->GetAttachment(index, name);
    if (own) {
      customSkin->SetAttachment(index, name, engine::CloneAttachment(*own, true));
    } else {
      customSkin->RemoveAttachment(index, name);
    }
    it = m_AttachmentDict.erase(it);
  }
  auto m = m_slotDict.find(slotName);
  if (m != m_slotDict.end()) {
    if (m->second) engine::DestroyAsset(m->second);
    m_slotDict.erase(m);
  }
  ReleaseHeld(slotName);
  skel.SetSlotToSetupPose(slot);
}

// Leaves customSkin alone: the next texture change finds the skeleton wearing another skin and
// makes a new private copy in Prepare.
void RigAttachmentChange2::ChangeSkin(engine::SkeletonAnimation* sk, const std::string& skinName,
                                      bool keepChanged, bool cloneMeshesAsLinked) {
  if (!skeleton) skeleton = sk;
  engine::SkeletonAnimation* owner = skeleton.get();
  engine::Skeleton* skel = owner ? owner->skeleton() : nullptr;
  if (!skel) {
    engine::Log::Warning("RigAttachmentChange2: no skeleton to change", this);
    return;
  }
  auto next = skel->data()->FindSkin(skinName);
  if (!next) {
    engine::Log::Warning("RigAttachmentChange2: no skin named " + skinName, this);
    return;
  }
  if (keepChanged) {
    // The data's skin is shared by every character made from it: the kept pieces go into a
    // copy of it.
    auto copy = std::make_shared<engine::Skin>(next->name());
    // The new skin's own entries go in first so that kept pieces overwrite those with the same
    // slot index and name. The copy bears the data skin's name, which Prepare records and Reset
    // looks up.
    copy->AddSkin(*next);
    if (const auto& current = skel->skin()) {
      for (const auto& [key, attachment] : current->entries())
        if (attachment && m_AttachmentDict.count(key))
          copy->SetAttachment(key.first, key.second,
                              engine::CloneAttachment(*attachment, cloneMeshesAsLinked));
    }
    next = copy;
  }
  skel->SetSkin(next);
  skel->SetSlotsToSetupPose();
  owner->Refresh();
}

void RegisterRigAttachmentChange2Type() {
  engine::Types::Register<RigAttachmentChange2>("RigAttachmentChange2").Base<engine::Behaviour>();
}

}  // namespace mossbay
