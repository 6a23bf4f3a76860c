/*
 * Keeps one skeleton's pose and derives world transforms from it. Bones hold local values that
 * UpdateWorldTransform combines down the hierarchy, so a change to a bone shows in its world
 * fields only after that call. Slots get attachments by name through the current skin and then the
 * default one, and each real change of colour or attachment raises a counter shared by all the
 * skeleton's slots.
 */
#include "engine/skeleton/skeleton.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

void Bone::SetToSetupPose() {
  x = data_->x;
  y = data_->y;
  rotation = data_->rotation;
  scaleX = data_->scaleX;
  scaleY = data_->scaleY;
}

// Inverts the bone's 2x2 matrix after removing its translation. With a = d = 2, b = c = 0 and
// worldX = 10, the world point (14, 0) has dx = 4 and det = 4, giving local x = 4 * 2 / 4 = 2. A
// bone scaled to zero on an axis has no inverse, and the origin is returned instead.
Vec2 Bone::WorldToLocal(Vec2 world) const {
  const float det = a * d - b * c;
  if (det == 0) return {0, 0};
  const float dx = world.x - worldX, dy = world.y - worldY;
  return {(dx * d - dy * b) / det, (dy * a - dx * c) / det};
}

// The angle of the bone's x axis, column (a, c), in the range -180 to 180; full turns in the local
// rotation are lost.
float Bone::WorldRotationX() const {
  return std::atan2(c, a) / kDegToRad;
}
float Bone::WorldScaleX() const {
  return std::sqrt(a * a + c * c);
}
float Bone::WorldScaleY() const {
  return std::sqrt(b * b + d * d);
}

void Slot::SetAttachment(std::shared_ptr<Attachment> attachment) {
  // Setting the same attachment again keeps the deformation and does not raise the change count.
  if (attachment == attachment_) return;
  // A linked mesh that inherits deformation keeps its parent's offsets.
  bool keep = false;
  if (attachment && attachment_ && attachment->kind() == AttachmentKind::Mesh) {
    const auto* m = static_cast<const MeshAttachment*>(attachment.get());
    keep = m->inheritDeform && m->parentMesh && m->parentMesh == attachment_;
    // Two linked meshes of one parent also share geometry, so offsets made for one fit the other.
    if (!keep && m->inheritDeform && m->parentMesh && attachment_->kind() == AttachmentKind::Mesh)
      keep = static_cast<const MeshAttachment*>(attachment_.get())->parentMesh == m->parentMesh;
  }
  if (!keep) deform_.reset();
  attachment_ = std::move(attachment);
  ++*changes_;
}

const std::vector<float>& Slot::NoDeform() {
  static const std::vector<float> none;
  return none;
}

std::vector<float>& Slot::MutableDeform() {
  if (!deform_) deform_ = std::make_unique<std::vector<float>>();
  return *deform_;
}

// The skin is still null while the slots are set up, so setup attachments come from the default
// skin alone. Bones and slots keep pointers into the data, which data_ keeps alive.
Skeleton::Skeleton(std::shared_ptr<SkeletonData> data) : data_(std::move(data)) {
  bones_.reserve(data_->bones().size());
  for (const BoneData& b : data_->bones()) bones_.emplace_back(b, b.parent);
  slots_.reserve(data_->slots().size());
  for (const SlotData& s : data_->slots()) slots_.emplace_back(s, s.bone, &slotChanges_);
  SetSlotsToSetupPose();
  UpdateWorldTransform();
}

// Relies on updateOrder listing a parent before its children, because the parent's world fields
// are read as already finished. For a parent at (10, 0) turned 90 degrees with unit scale, pa = 0
// and pc = 1, so a child at local (5, 0) lands at (10, 5).
void Skeleton::UpdateWorldTransform() {
  Bone* bones = bones_.data();
  for (int i : data_->updateOrder()) {
    Bone& bone = bones[i];
    const float r = bone.rotation * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    const float la = cs * bone.scaleX, lb = -sn * bone.scaleY;
    const float lc = sn * bone.scaleX, ld = cs * bone.scaleY;
    const int parent = bone.parent();
    if (parent < 0) {
      bone.a = la, bone.b = lb, bone.c = lc, bone.d = ld;
      bone.worldX = bone.x;
      bone.worldY = bone.y;
      continue;
    }
    const Bone& p = bones[parent];
    const float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
    bone.worldX = pa * bone.x + pb * bone.y + p.worldX;
    bone.worldY = pc * bone.x + pd * bone.y + p.worldY;
    bone.a = pa * la + pb * lc;
    bone.b = pa * lb + pb * ld;
    bone.c = pc * la + pd * lc;
    bone.d = pc * lb + pd * ld;
  }
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : bones_) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  for (Slot& s : slots_) SetSlotToSetupPose(s);
}

void Skeleton::SetSlotToSetupPose(Slot& slot) {
  slot.SetColor(slot.data().color);
  const std::string& name = slot.data().attachment;
  // A name found in neither skin gives null, which empties the slot just as an empty name does.
  slot.SetAttachment(name.empty() ? nullptr : GetAttachment(slot.index(), name));
}

Bone* Skeleton::FindBone(std::string_view name) {
  const int i = data_->FindBoneIndex(name);
  return i < 0 ? nullptr : &bones_[static_cast<std::size_t>(i)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
  const int i = data_->FindSlotIndex(name);
  return i < 0 ? nullptr : &slots_[static_cast<std::size_t>(i)];
}

bool Skeleton::SetSkin(std::string_view name) {
  auto skin = data_->FindSkin(name);
  if (!skin) return false;
  SetSkin(std::move(skin));
  return true;
}

void Skeleton::SetSkin(std::shared_ptr<Skin> skin) {
  if (skin == skin_) return;
  if (skin) {
    if (skin_) {
      // Same names in the new skin replace what the old one showed.
      for (const auto& [key, a] : skin_->entries()) {
        if (key.first < 0 || static_cast<std::size_t>(key.first) >= slots_.size()) continue;
        Slot& s = slots_[static_cast<std::size_t>(key.first)];
        // A slot that has since been given something else, or emptied, is left as it is.
        if (a != s.attachment()) continue;
        // Where the new skin lacks the entry, the slot goes on showing the old skin's attachment.
        if (auto next = skin->GetAttachment(key.first, key.second)) s.SetAttachment(next);
      }
    } else {
      for (Slot& s : slots_) {
        const std::string& name = s.data().attachment;
        if (name.empty()) continue;
        if (auto a = skin->GetAttachment(s.index(), name)) s.SetAttachment(a);
      }
    }
  }
  // Clearing the skin changes only later lookups; the slots keep what they show.
  skin_ = std::move(skin);
}

std::shared_ptr<Skin> Skeleton::UnshareSkin(bool includeDefaultSkin, bool unshareAttachments,
                                            std::string name) {
  auto own = std::make_shared<Skin>(std::move(name));
  auto add = [&](const Skin& from) {
    if (unshareAttachments) {
      own->CopySkin(from);
    } else {
      own->AddSkin(from);
    }
  };
  if (includeDefaultSkin && data_->defaultSkin()) add(*data_->defaultSkin());
  // Added after the default skin so that its entries win, and skipped when both are the same skin.
  if (skin_ && skin_ != data_->defaultSkin()) add(*skin_);
  // Must be set before the slots are reset, since their lookup goes through skin_.
  skin_ = own;
  SetSlotsToSetupPose();
  return own;
}

std::shared_ptr<Attachment> Skeleton::GetAttachment(int slotIndex, std::string_view name) const {
  if (skin_) {
    if (auto a = skin_->GetAttachment(slotIndex, name)) return a;
  }
  // When the default skin is also the current one it has already been searched.
  if (const auto& def = data_->defaultSkin(); def && def != skin_)
    return def->GetAttachment(slotIndex, name);
  return nullptr;
}

std::shared_ptr<Attachment> Skeleton::GetAttachment(std::string_view slotName,
                                                    std::string_view name) const {
  const int i = data_->FindSlotIndex(slotName);
  return i < 0 ? nullptr : GetAttachment(i, name);
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
  Slot* slot = FindSlot(slotName);
  if (!slot) return false;
  if (attachmentName.empty()) {
    slot->SetAttachment(nullptr);
    return true;
  }
  auto a = GetAttachment(slot->index(), attachmentName);
  // An unknown name leaves the slot's present attachment in place.
  if (!a) return false;
  slot->SetAttachment(std::move(a));
  return true;
}

}  // namespace engine
