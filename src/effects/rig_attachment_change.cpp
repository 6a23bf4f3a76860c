/*
 * Swaps the picture of single skeleton slots while the skeleton is in use. ChangeTexture copies
 * the slot's attachment, points the copy at a region that shows the whole texture through a new
 * material, and puts the copy in the slot. m_slotDict keeps that material by slot name until the
 * slot is changed again, is put back by a null texture, or the component is destroyed.
 * UpdateRenderQuene walks the same map, so a changed slot without an entry would miss both queue
 * updates and cleanup.
 */
#include "src/effects/rig_attachment_change.h"

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/shader.h"

namespace mossbay {

namespace {

using engine::AtlasRegion;
using engine::Material;

// A region showing the whole texture on a page of its own that `material` draws.
std::shared_ptr<AtlasRegion> WholeTextureRegion(const std::shared_ptr<engine::Texture>& texture,
                                                std::shared_ptr<Material> material) {
  auto region = AtlasRegion::FromTexture(texture, std::move(material));
  region->page->name = texture->name();
  region->rotate = false;
  // The full texture, with v running from 1 down to 0 while u runs from 0 up to 1.
  region->u = 0, region->v = 1, region->u2 = 1, region->v2 = 0;
  return region;
}

// Takes the pointer by reference so that the caller's own copy, such as a map entry, is emptied
// too.
void DestroyMaterial(std::shared_ptr<Material>& m) {
  if (m) engine::DestroyAsset(m);
  m.reset();
}

}  // namespace

std::shared_ptr<engine::Texture> LoadTextureNone(const engine::Object* context) {
  auto t = engine::Resources::Load<engine::Texture>(RigAttachmentChange::kTextureNonePath);
  if (!t)
    engine::Log::Warning(std::string("The no-clothes picture \"") +
                             RigAttachmentChange::kTextureNonePath + "\" is missing",
                         context);
  return t;
}

void RigAttachmentChange::OnStart() {
  TextureNone = LoadTextureNone(this);
}

void RigAttachmentChange::OnDestroy() {
  for (auto& [name, m] : m_slotDict) DestroyMaterial(m);
  m_slotDict.clear();
}

void RigAttachmentChange::ChangeTexture(engine::SkeletonAnimation* sk, engine::Renderer* rd,
                                        const std::string& slotName,
                                        std::shared_ptr<engine::Texture> texture) {
  // The first skeleton and renderer given are kept, and later calls use them whatever they pass,
  // for as long as they are set.
  if (!skeleton) skeleton = sk;
  if (!render) render = rd;
  engine::SkeletonAnimation* owner = skeleton.get();
  engine::Skeleton* skel = owner ? owner->skeleton() : nullptr;
  if (!skel) {
    engine::Log::Warning("RigAttachmentChange: no skeleton to change", this);
    return;
  }
  engine::Slot* slot = skel->FindSlot(slotName);
  if (!slot) return;

  // A null texture has two meanings. A slot with an entry in m_slotDict loses its material and
  // returns to the setup pose; a slot without one goes on below with TextureNone as its picture.
  if (!texture) {
    texture = TextureNone;
    auto it = m_slotDict.find(slotName);
    if (it != m_slotDict.end()) {
      DestroyMaterial(it->second);
      m_slotDict.erase(it);
      skel->SetSlotToSetupPose(*slot);
      return;
    }
    if (!texture) {
      engine::Log::Warning("RigAttachmentChange: no texture for slot " + slotName, this);
      return;
    }
  }

  // Empty slots and other attachment kinds are left as they are. Testing this before the material
  // is made means there is nothing to undo.
  const auto& current = slot->attachment();
  if (!current || (current->kind() != engine::AttachmentKind::Region &&
                   current->kind() != engine::AttachmentKind::Mesh))
    return;

  auto material = std::make_shared<Material>(engine::Shaders::kSprite);
  material->SetName(texture->name());
  material->SetBlend(engine::BlendMode::Alpha);
  material->SetMainTexture(texture);
  const engine::Renderer* r = render.get();
  const auto shared = r ? r->material() : nullptr;
  // Taking the queue of the renderer's material keeps the changed slot drawing in the same queue
  // as the rest; without a renderer or material it falls back to the transparent queue.
  material->SetRenderQueue(shared ? shared->renderQueue() : engine::kQueueTransparent);
  auto region = WholeTextureRegion(texture, material);

  std::shared_ptr<engine::Attachment> replacement;
  if (current->kind() == engine::AttachmentKind::Region) {
    // The copy keeps the old placement, size and offsets; only the picture changes.
    auto made = std::make_shared<engine::RegionAttachment>(
        static_cast<const engine::RegionAttachment&>(*current));
    // White replaces the tint copied from the old attachment, so the new picture shows in its own
    // colours.
    made->color = engine::Color{1, 1, 1, 1};
    made->SetRegion(region, false);
    replacement = made;
  } else {
    auto made = std::make_shared<engine::MeshAttachment>(
        static_cast<const engine::MeshAttachment&>(*current));
    // The copied link to a parent mesh is dropped, so the copy stands on its own.
    made->parentMesh.reset();
    made->color = engine::Color{1, 1, 1, 1};
    made->SetRegion(region, true);
    replacement = made;
  }
  // Simply assigning over the entry would drop the earlier material without DestroyAsset.
  auto old = m_slotDict.find(slotName);
  if (old != m_slotDict.end()) {
    DestroyMaterial(old->second);
    m_slotDict.erase(old);
  }
  slot->SetAttachment(std::move(replacement));
  m_slotDict[slotName] = std::move(material);
}

void RigAttachmentChange::ChangeTexture(
    engine::SkeletonAnimation* sk, engine::Renderer* rd,
    const std::vector<std::string>& slotNameList,
    const std::vector<std::shared_ptr<engine::Sprite>>& spriteList) {
  // Pairs the lists by index. With three slots and one sprite, the first slot gets the sprite's
  // whole texture and the other two get null, which restores or blanks them as above; surplus
  // sprites are ignored.
  for (std::size_t i = 0; i < slotNameList.size(); ++i) {
    const auto sprite = i < spriteList.size() ? spriteList[i] : nullptr;
    ChangeTexture(sk, rd, slotNameList[i], sprite ? sprite->texture : nullptr);
  }
}

void RigAttachmentChange::UpdateRenderQuene(std::int32_t renderQueue) {
  // This is the renderer on the component's own object, which need not be the one ChangeTexture
  // was given.
  if (auto* own = sceneObject()->GetComponent<engine::Renderer>())
    if (auto m = own->material()) m->SetRenderQueue(renderQueue);
  for (auto& [name, m] : m_slotDict)
    if (m) m->SetRenderQueue(renderQueue);
}

void RegisterRigAttachmentChangeTypes() {
  engine::Types::Register<RigAttachmentChange>("RigAttachmentChange").Base<engine::Behaviour>();
}

}  // namespace mossbay
