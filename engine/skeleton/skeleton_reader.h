// Private to skeleton: reads a skeleton document into its data (FORMAT.md). Every index is
// checked against its list, bone parents are walked for cycles, regions are looked up in the
// atlas, and sizes stay within the bounds.
#pragma once

#include <string>
#include <vector>

#include "engine/skeleton/animation.h"
#include "engine/skeleton/doc_reader.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

class SkeletonDataReader {
 public:
  SkeletonDataReader(std::string_view name, SkeletonData* data) : r_(std::string(name)), d_(data) {}

  bool Read(const skeleton_detail::Json& doc);
  const std::string& error() const { return r_.error(); }

 private:
  bool Bones(const skeleton_detail::Json& doc);
  bool Slots(const skeleton_detail::Json& doc);
  bool Skins(const skeleton_detail::Json& doc);
  bool Attachment(const skeleton_detail::Json& j, const std::string& place, Skin& skin);
  bool Vertices(const skeleton_detail::Json& j, const std::string& place, VertexAttachment& a,
                int* count);
  bool Mesh(const skeleton_detail::Json& j, const std::string& place, MeshAttachment& m);
  bool Events(const skeleton_detail::Json& doc);
  bool Animations(const skeleton_detail::Json& doc);
  bool AnimationOf(const skeleton_detail::Json& j, const std::string& place);
  bool DeformOf(const skeleton_detail::Json& list, const std::string& place, int slot,
                Animation& anim);
  bool Curve(const skeleton_detail::Json& frames, const std::string& place, int values, double lo,
             double hi, CurveTimeline& t);
  std::shared_ptr<AtlasRegion> Region(const std::string& name, const std::string& place);
  bool Color4(const skeleton_detail::Json& j, const std::string& place, Color* out);

  struct PendingLink {
    std::shared_ptr<MeshAttachment> mesh;
    int slot;
    std::string parent, skin, place;
  };

  skeleton_detail::DocReader r_;
  SkeletonData* d_;
  std::vector<PendingLink> links_;
  std::size_t attachments_ = 0;
};

}  // namespace engine
