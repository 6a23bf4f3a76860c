// One posed skeleton made from shared data: bones with local and world transforms, slots with
// colour and attachment, the current skin. World transforms are 2D affine (a b / c d and a
// translation) in the skeleton's own space; the renderer's object places that space in the world.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace engine {

class Bone {
 public:
  Bone(const BoneData& data, int parent) : data_(&data), parent_(parent) { SetToSetupPose(); }
  const BoneData& data() const { return *data_; }
  int parent() const { return parent_; }
  void SetToSetupPose();

  // Local placement against the parent (degrees, counter-clockwise).
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  // World transform: (wx, wy) is the bone's origin; columns (a, c) and (b, d) its axes.
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

  Vec2 LocalToWorld(Vec2 local) const {
    return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY};
  }
  Vec2 WorldToLocal(Vec2 world) const;
  float WorldRotationX() const;  // degrees
  float WorldScaleX() const;
  float WorldScaleY() const;

 private:
  const BoneData* data_;
  int parent_;
};

class Slot {
 public:
  // `changes` counts what drawing depends on (attachment, colour) over the whole skeleton.
  Slot(const SlotData& data, int bone, std::uint64_t* changes)
      : data_(&data), bone_(bone), changes_(changes) {}
  const SlotData& data() const { return *data_; }
  int bone() const { return bone_; }
  int index() const { return data_->index; }

  const std::shared_ptr<Attachment>& attachment() const { return attachment_; }
  // Clears the slot's deformation unless the new attachment is a linked mesh inheriting it
  // from the old one.
  void SetAttachment(std::shared_ptr<Attachment> attachment);
  const Color& color() const { return color_; }
  void SetColor(Color c) {
    if (c.r == color_.r && c.g == color_.g && c.b == color_.b && c.a == color_.a) return;
    color_ = c;
    ++*changes_;
  }

  // Vertex offsets replacing the mesh's positions; empty: none. Kept apart: most slots have none.
  const std::vector<float>& deform() const { return deform_ ? *deform_ : NoDeform(); }
  std::vector<float>& MutableDeform();

 private:
  static const std::vector<float>& NoDeform();
  const SlotData* data_;
  int bone_;
  std::uint64_t* changes_;
  std::shared_ptr<Attachment> attachment_;
  Color color_{1, 1, 1, 1};
  std::unique_ptr<std::vector<float>> deform_;
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<SkeletonData> data);
  // Slots point at the skeleton's change count, so it stays where it was made.
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;
  // Counts attachment and colour changes of its slots.
  std::uint64_t slotChanges() const { return slotChanges_; }

  const std::shared_ptr<SkeletonData>& data() const { return data_; }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  Color color{1, 1, 1, 1};

  void UpdateWorldTransform();
  void SetToSetupPose();
  void SetBonesToSetupPose();
  // Colours and setup attachments (looked up through the current then the default skin).
  void SetSlotsToSetupPose();
  // One slot's setup colour and attachment.
  void SetSlotToSetupPose(Slot& slot);

  Bone* FindBone(std::string_view name);
  Slot* FindSlot(std::string_view name);
  int FindSlotIndex(std::string_view name) const { return data_->FindSlotIndex(name); }

  const std::shared_ptr<Skin>& skin() const { return skin_; }
  // False (nothing changed) when the data has no skin of that name.
  bool SetSkin(std::string_view name);
  // Slots showing an attachment of the old skin take the new skin's entry of the same name;
  // with no skin before, slots take their setup attachments from the new one. Null clears it.
  void SetSkin(std::shared_ptr<Skin> skin);

  // A private skin named `name`: the default skin's entries (when asked) and the current skin's
  // over them, attachments cloned when asked (meshes as linked clones). It is made current and
  // the slots take their setup attachments from it.
  std::shared_ptr<Skin> UnshareSkin(bool includeDefaultSkin, bool unshareAttachments,
                                    std::string name = "custom");

  // The current skin's entry, else the default skin's; null when neither has one.
  std::shared_ptr<Attachment> GetAttachment(int slotIndex, std::string_view name) const;
  std::shared_ptr<Attachment> GetAttachment(std::string_view slotName, std::string_view name) const;
  // An empty name clears the slot. False when the slot or the attachment does not exist.
  bool SetAttachment(std::string_view slotName, std::string_view attachmentName);

 private:
  std::shared_ptr<SkeletonData> data_;
  std::vector<Bone> bones_;
  std::uint64_t slotChanges_ = 0;
  std::vector<Slot> slots_;
  std::shared_ptr<Skin> skin_;
};

}  // namespace engine
