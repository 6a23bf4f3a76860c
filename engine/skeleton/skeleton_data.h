// The shared, loaded description of a skeleton: bones, slots, skins, events and animations over
// one atlas. Many skeletons are made from one data. The document format is in FORMAT.md; a bad
// document is refused with the place named.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skin.h"

namespace engine {

class Animation;

struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1;
  float length = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int index = 0;
  int bone = 0;
  std::string attachment;  // setup-pose attachment; empty: none
  Color color{1, 1, 1, 1};
};

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

class SkeletonData : public Asset {
 public:
  // Finds the atlas the document names; null when there is none.
  using AtlasLookup = std::function<std::shared_ptr<Atlas>(std::string_view path)>;

  ~SkeletonData() override;

  // Null, with `error` naming the document and the place, for a malformed document, an index
  // out of range, bones whose parents form a cycle, a region missing from the atlas, a linked
  // mesh whose parent is missing, or sizes past the bounds. `atlas`, when given, is used
  // instead of the document's "atlas".
  static std::shared_ptr<SkeletonData> Parse(std::string_view text, std::string_view documentName,
                                             const AtlasLookup& atlases, std::string* error,
                                             std::shared_ptr<Atlas> atlas = nullptr);

  const std::vector<BoneData>& bones() const { return bones_; }
  const std::vector<SlotData>& slots() const { return slots_; }
  const std::vector<std::shared_ptr<Skin>>& skins() const { return skins_; }
  const std::vector<EventData>& events() const { return events_; }
  const std::vector<std::shared_ptr<Animation>>& animations() const { return animations_; }
  // Bones ordered parents first.
  const std::vector<int>& updateOrder() const { return updateOrder_; }
  // The skin named "default", or null.
  const std::shared_ptr<Skin>& defaultSkin() const { return defaultSkin_; }
  const std::shared_ptr<Atlas>& atlas() const { return atlas_; }
  // The atlases the data draws from (one).
  std::vector<std::shared_ptr<Atlas>> atlases() const;

  int FindBoneIndex(std::string_view name) const;
  int FindSlotIndex(std::string_view name) const;
  std::shared_ptr<Skin> FindSkin(std::string_view name) const;
  std::shared_ptr<Animation> FindAnimation(std::string_view name) const;

 private:
  friend class SkeletonDataReader;
  std::vector<BoneData> bones_;
  std::vector<SlotData> slots_;
  std::vector<std::shared_ptr<Skin>> skins_;
  std::vector<EventData> events_;
  std::vector<std::shared_ptr<Animation>> animations_;
  std::vector<int> updateOrder_;
  std::shared_ptr<Skin> defaultSkin_;
  std::shared_ptr<Atlas> atlas_;
};

}  // namespace engine
