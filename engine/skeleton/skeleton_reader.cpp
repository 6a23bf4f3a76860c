/*
 * Reads a skeleton document from JSON into a SkeletonData. Parse turns the text into a JSON tree,
 * settles which atlas to use and hands the tree to SkeletonDataReader, which fills the data in
 * place, one section after another. Later sections check their indices against what earlier ones
 * stored, so the order matters. The first problem is recorded with its place in the document and
 * passed up as false; Parse then returns null and drops the half-filled data.
 */
#include "engine/skeleton/skeleton_reader.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/limits.h"

namespace engine {

using skeleton_detail::At;
using skeleton_detail::DocReader;
using skeleton_detail::Json;
namespace lim = skeleton_limits;

bool SkeletonDataReader::Read(const Json& doc) {
  if (!doc.is_object()) return r_.Fail("", "not a JSON object");
  // Slots are checked against the number of bones, and attachments against the numbers of slots
  // and bones, so those lists must be complete first. The chain stops at the first section that
  // fails.
  if (!Bones(doc) || !Slots(doc) || !Skins(doc) || !Events(doc) || !Animations(doc)) return false;
  return true;
}

// Bones are stored in document order, so a bone's index is its position in the list, and
// updateOrder_ is worked out afterwards. A parent may come later in the list, since the allowed
// range covers all of it: with three bones, -1 to 2.
bool SkeletonDataReader::Bones(const Json& doc) {
  const Json* bones = r_.Array(doc, "bones", "", true, lim::kMaxBones);
  if (!bones) return false;
  if (bones->empty()) return r_.Fail("bones", "a skeleton needs a bone");
  const long long n = static_cast<long long>(bones->size());
  const double c = lim::kMaxCoordinate;
  for (std::size_t i = 0; i < bones->size(); ++i) {
    const Json& j = (*bones)[i];
    const std::string place = At("bones", i);
    if (!j.is_object()) return r_.Fail(place, "expected an object");
    BoneData b;
    b.index = static_cast<int>(i);
    if (!r_.String(j, "name", place, true, &b.name) ||
        !r_.Int(j, "parent", place, -1, -1, n - 1, &b.parent) ||
        !r_.Number(j, "length", place, 0, 0, c, &b.length) ||
        !r_.Number(j, "x", place, 0, -c, c, &b.x) || !r_.Number(j, "y", place, 0, -c, c, &b.y) ||
        !r_.Number(j, "rotation", place, 0, -c, c, &b.rotation) ||
        !r_.Number(j, "scaleX", place, 1, -c, c, &b.scaleX) ||
        !r_.Number(j, "scaleY", place, 1, -c, c, &b.scaleY))
      return false;
    d_->bones_.push_back(std::move(b));
  }
  // Parents first; a walk that meets a bone still on its own path is a cycle.
  std::vector<int> state(bones->size(), 0);  // 0 new, 1 on the path, 2 placed
  // Each walk climbs from a bone until it passes a root or meets a placed bone, and the path is
  // then stored backwards, ancestors first. With the parents [1, -1] the first walk collects 0, 1
  // and appends 1, 0; the second finds bone 1 placed and adds nothing. A bone joins a path once,
  // so the work grows linearly with the number of bones.
  for (std::size_t i = 0; i < bones->size(); ++i) {
    std::vector<int> path;
    int at = static_cast<int>(i);
    while (at >= 0 && state[static_cast<std::size_t>(at)] == 0) {
      state[static_cast<std::size_t>(at)] = 1;
      path.push_back(at);
      at = d_->bones_[static_cast<std::size_t>(at)].parent;
    }
    // A bone that names itself as its parent ends here too: it is marked, then met again with
    // state 1.
    if (at >= 0 && state[static_cast<std::size_t>(at)] == 1)
      return r_.Fail(At(At("bones", static_cast<std::size_t>(at)), "parent"),
                     "bone parents form a cycle");
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      state[static_cast<std::size_t>(*it)] = 2;
      d_->updateOrder_.push_back(*it);
    }
  }
  return true;
}

// Takes four numbers from 0 to 1 and writes out after all of them passed, so a refused colour
// leaves it as it was.
bool SkeletonDataReader::Color4(const Json& j, const std::string& place, Color* out) {
  if (!j.is_array() || j.size() != 4) return r_.Fail(place, "expected [r, g, b, a]");
  float v[4];
  for (std::size_t k = 0; k < 4; ++k)
    if (!r_.Element(j[k], At(place, k), 0, 1, &v[k])) return false;
  *out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool SkeletonDataReader::Slots(const Json& doc) {
  const Json* slots = r_.Array(doc, "slots", "", false, lim::kMaxSlots);
  if (!slots) return false;
  const long long bones = static_cast<long long>(d_->bones_.size());
  for (std::size_t i = 0; i < slots->size(); ++i) {
    const Json& j = (*slots)[i];
    const std::string place = At("slots", i);
    if (!j.is_object()) return r_.Fail(place, "expected an object");
    // The attachment stays a bare name, since the skins that could hold it are read after the
    // slots. The bone range cannot be empty, because Bones refuses a skeleton without bones.
    SlotData s;
    s.index = static_cast<int>(i);
    if (!r_.String(j, "name", place, true, &s.name) ||
        !r_.Int(j, "bone", place, 0, 0, bones - 1, &s.bone) ||
        !r_.String(j, "attachment", place, false, &s.attachment))
      return false;
    if (j.contains("color") && !Color4(j["color"], At(place, "color"), &s.color)) return false;
    d_->slots_.push_back(std::move(s));
  }
  return true;
}

std::shared_ptr<AtlasRegion> SkeletonDataReader::Region(const std::string& name,
                                                        const std::string& place) {
  auto region = d_->atlas_ ? d_->atlas_->FindRegion(name) : nullptr;
  if (!region) r_.Fail(place, "no region \"" + name + "\" in the atlas");
  return region;
}

bool SkeletonDataReader::Skins(const Json& doc) {
  const Json* skins = r_.Array(doc, "skins", "", false, lim::kMaxSkins);
  if (!skins) return false;
  for (std::size_t i = 0; i < skins->size(); ++i) {
    const Json& j = (*skins)[i];
    const std::string place = At("skins", i);
    if (!j.is_object()) return r_.Fail(place, "expected an object");
    std::string name;
    if (!r_.String(j, "name", place, true, &name)) return false;
    if (d_->FindSkin(name)) return r_.Fail(At(place, "name"), "a second skin \"" + name + "\"");
    auto skin = std::make_shared<Skin>(name);
    const Json* list = r_.Array(j, "attachments", place, false, lim::kMaxAttachments);
    if (!list) return false;
    // The limit holds for the sum over the skins, not just for each list.
    attachments_ += list->size();
    if (attachments_ > lim::kMaxAttachments)
      return r_.Fail(At(place, "attachments"), "too many attachments");
    for (std::size_t k = 0; k < list->size(); ++k)
      if (!Attachment((*list)[k], At(At(place, "attachments"), k), *skin)) return false;
    if (name == "default") d_->defaultSkin_ = skin;
    d_->skins_.push_back(std::move(skin));
  }
  // Linked meshes may name parents in skins read after them.
  for (PendingLink& l : links_) {
    // The parent is looked up in the link's own slot, so a mesh of the same name in another slot
    // does not count. Its kind must be tested before the static cast below, which does no check of
    // its own.
    auto skin = d_->FindSkin(l.skin);
    auto parent = skin ? skin->GetAttachment(l.slot, l.parent) : nullptr;
    if (!parent || parent->kind() != AttachmentKind::Mesh)
      return r_.Fail(At(l.place, "parent"),
                     "no mesh \"" + l.parent + "\" in skin \"" + l.skin + "\" for this slot");
    auto parentMesh = std::static_pointer_cast<MeshAttachment>(parent);
    if (parentMesh->parentMesh)
      return r_.Fail(At(l.place, "parent"), "the parent is a linked mesh itself");
    l.mesh->LinkTo(parentMesh);
  }
  return true;
}

// Reads the fields the kinds share, then those of its type, and stores the result in the skin
// under slot and name. An empty type means a region, and an empty region name means the
// attachment's own name, so "head" alone uses the atlas region "head".
bool SkeletonDataReader::Attachment(const Json& j, const std::string& place, Skin& skin) {
  if (!j.is_object()) return r_.Fail(place, "expected an object");
  int slot = 0;
  std::string name, type, regionName;
  const long long slots = static_cast<long long>(d_->slots_.size());
  if (!r_.Int(j, "slot", place, 0, 0, slots - 1, &slot) ||
      !r_.String(j, "name", place, true, &name) || !r_.String(j, "type", place, false, &type) ||
      !r_.String(j, "region", place, false, &regionName))
    return false;
  if (regionName.empty()) regionName = name;
  const double c = lim::kMaxCoordinate;
  if (type.empty() || type == "region") {
    auto a = std::make_shared<RegionAttachment>(name);
    a->path = regionName;
    if (!r_.Number(j, "x", place, 0, -c, c, &a->x) || !r_.Number(j, "y", place, 0, -c, c, &a->y) ||
        !r_.Number(j, "rotation", place, 0, -c, c, &a->rotation) ||
        !r_.Number(j, "scaleX", place, 1, -c, c, &a->scaleX) ||
        !r_.Number(j, "scaleY", place, 1, -c, c, &a->scaleY) ||
        !r_.Number(j, "width", place, 0, 0, c, &a->width) ||
        !r_.Number(j, "height", place, 0, 0, c, &a->height))
      return false;
    if (j.contains("color") && !Color4(j["color"], At(place, "color"), &a->color)) return false;
    auto region = Region(regionName, At(place, "region"));
    if (!region) return false;
    a->SetRegion(std::move(region));
    skin.SetAttachment(slot, name, std::move(a));
    return true;
  }
  if (type == "mesh" || type == "linkedmesh") {
    auto m = std::make_shared<MeshAttachment>(name);
    m->path = regionName;
    if (!r_.Number(j, "width", place, 0, 0, c, &m->width) ||
        !r_.Number(j, "height", place, 0, 0, c, &m->height))
      return false;
    if (j.contains("color") && !Color4(j["color"], At(place, "color"), &m->color)) return false;
    auto region = Region(regionName, At(place, "region"));
    if (!region) return false;
    if (type == "mesh") {
      if (!Mesh(j, place, *m)) return false;
      m->SetRegion(std::move(region));
    } else {
      // Keeps what Skins needs to resolve the link once the last skin is stored, including the
      // place for an error message. With an empty skin name the parent is sought in this same
      // skin.
      PendingLink link{m, slot, "", skin.name(), place};
      if (!r_.String(j, "parent", place, true, &link.parent) ||
          !r_.String(j, "skin", place, false, &link.skin) ||
          !r_.Bool(j, "deform", place, true, &m->inheritDeform))
        return false;
      if (link.skin.empty()) link.skin = skin.name();
      m->SetRegion(std::move(region), false);
      links_.push_back(std::move(link));
    }
    skin.SetAttachment(slot, name, std::move(m));
    return true;
  }
  if (type == "clipping") {
    auto clip = std::make_shared<ClippingAttachment>(name);
    int count = 0;
    // With -1, the default, no slot ends the clip, and SkeletonMeshBuilder closes it after the
    // last slot.
    if (!r_.Int(j, "end", place, -1, -1, slots - 1, &clip->endSlot) ||
        !Vertices(j, place, *clip, &count))
      return false;
    if (count < 3) return r_.Fail(At(place, "vertices"), "a clipping polygon needs 3 vertices");
    skin.SetAttachment(slot, name, std::move(clip));
    return true;
  }
  return r_.Fail(At(place, "type"), "unknown attachment type \"" + type + "\"");
}

// Accepts two layouts. Plain vertices are x, y pairs, so six numbers make three vertices. A
// weighted vertex starts with a bone count, followed by bone index, x, y and weight for each bone.
// The geometry is built apart and given to the attachment at the end, so a failure does not leave
// it with half a list.
bool SkeletonDataReader::Vertices(const Json& j, const std::string& place, VertexAttachment& a,
                                  int* count) {
  const Json* list = r_.Array(j, "vertices", place, true, lim::kMaxVertices * 4 * 8);
  if (!list) return false;
  bool weighted = false;
  if (!r_.Bool(j, "weighted", place, false, &weighted)) return false;
  const std::string vp = At(place, "vertices");
  const double c = lim::kMaxCoordinate;
  auto geometry = std::make_shared<VertexGeometry>();
  if (!weighted) {
    if (list->size() % 2 != 0) return r_.Fail(vp, "expected x, y pairs");
    if (list->size() / 2 > lim::kMaxVertices) return r_.Fail(vp, "too many vertices");
    geometry->vertices.resize(list->size());
    for (std::size_t i = 0; i < list->size(); ++i)
      if (!r_.Element((*list)[i], At(vp, i), -c, c, &geometry->vertices[i])) return false;
    geometry->vertexCount = static_cast<int>(list->size() / 2);
  } else {
    const double bones = static_cast<double>(d_->bones_.size()) - 1;
    std::size_t i = 0;
    // For [2, 0, 10, 0, 0.5, 1, -4, 0, 0.5] the count 2 moves i to 1, and the two groups of four
    // move it to 5 and then 9, the end. That makes one vertex: bones gets 2, 0, 1 and vertices
    // gets 10, 0, 0.5, -4, 0, 0.5.
    while (i < list->size()) {
      const Json& count = (*list)[i];
      if (!count.is_number_integer() || count.get<long long>() < 1 || count.get<long long>() > 8)
        return r_.Fail(At(vp, i), "expected a bone count from 1 to 8");
      const auto n = static_cast<std::size_t>(count.get<long long>());
      ++i;
      // Checked before the groups are read, so the reads up to i + 3 stay inside the list.
      if (i + n * 4 > list->size()) return r_.Fail(vp, "weighted vertex list ends early");
      geometry->bones.push_back(static_cast<int>(n));
      for (std::size_t k = 0; k < n; ++k, i += 4) {
        float x = 0, y = 0, w = 0;
        const Json& bone = (*list)[i];
        if (!bone.is_number_integer() || bone.get<long long>() < 0 ||
            bone.get<long long>() > static_cast<long long>(bones))
          return r_.Fail(At(vp, i), "bone index out of range");
        if (!r_.Element((*list)[i + 1], At(vp, i + 1), -c, c, &x) ||
            !r_.Element((*list)[i + 2], At(vp, i + 2), -c, c, &y) ||
            !r_.Element((*list)[i + 3], At(vp, i + 3), -c, c, &w))
          return false;
        geometry->bones.push_back(static_cast<int>(bone.get<long long>()));
        geometry->maxBone = std::max(geometry->maxBone, geometry->bones.back());
        geometry->vertices.insert(geometry->vertices.end(), {x, y, w});
      }
      if (++geometry->vertexCount > static_cast<int>(lim::kMaxVertices))
        return r_.Fail(vp, "too many vertices");
    }
  }
  *count = geometry->vertexCount;
  a.geometry = std::move(geometry);
  return true;
}

// The vertices come first because their count sets the other limits: four vertices need eight uv
// numbers and allow triangle indices from 0 to 3 and a hull of at most 4.
bool SkeletonDataReader::Mesh(const Json& j, const std::string& place, MeshAttachment& m) {
  int count = 0;
  if (!Vertices(j, place, m, &count)) return false;
  auto shape = std::make_shared<MeshShape>();
  const Json* uvs = r_.Array(j, "uvs", place, true, lim::kMaxVertices * 2);
  if (!uvs) return false;
  if (uvs->size() != static_cast<std::size_t>(count) * 2)
    return r_.Fail(At(place, "uvs"), "expected one u, v pair per vertex");
  shape->regionUvs.resize(uvs->size());
  for (std::size_t i = 0; i < uvs->size(); ++i)
    if (!r_.Element((*uvs)[i], At(At(place, "uvs"), i), 0, 1, &shape->regionUvs[i])) return false;
  const Json* tris = r_.Array(j, "triangles", place, true, lim::kMaxTriangleIndices);
  if (!tris) return false;
  if (tris->size() % 3 != 0) return r_.Fail(At(place, "triangles"), "expected index triples");
  for (std::size_t i = 0; i < tris->size(); ++i) {
    const Json& t = (*tris)[i];
    // The mesh builder adds its base to these indices without another check, so one out of range
    // has to be refused here.
    if (!t.is_number_integer() || t.get<long long>() < 0 || t.get<long long>() >= count)
      return r_.Fail(At(At(place, "triangles"), i), "vertex index out of range");
    shape->triangles.push_back(static_cast<std::uint32_t>(t.get<long long>()));
  }
  if (!r_.Int(j, "hull", place, 0, 0, count, &shape->hullLength)) return false;
  m.shape = std::move(shape);
  return true;
}

std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view text,
                                                  std::string_view documentName,
                                                  const AtlasLookup& atlases, std::string* error,
                                                  std::shared_ptr<Atlas> atlas) {
  auto data = std::make_shared<SkeletonData>();
  SkeletonDataReader reader(documentName, data.get());
  DocReader top{std::string(documentName)};
  // The error pointer may be null; it is written on failure only, so a success leaves its old
  // text.
  auto fail = [&](const std::string& why) -> std::shared_ptr<SkeletonData> {
    if (error) *error = why;
    return nullptr;
  };
  // The last two arguments ask for no callback and no exceptions: malformed text gives a discarded
  // value, which is tested next.
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    top.Fail("", "not a JSON object");
    return fail(top.error());
  }
  if (!atlas) {
    std::string path;
    if (!top.String(doc, "atlas", "", true, &path)) return fail(top.error());
    // An empty lookup function counts as no atlas found; calling it would throw.
    atlas = atlases ? atlases(path) : nullptr;
    if (!atlas) {
      top.Fail("atlas", "no atlas \"" + path + "\"");
      return fail(top.error());
    }
  }
  // Must be set before Read, because Region looks names up in it.
  data->atlas_ = std::move(atlas);
  if (!reader.Read(doc)) return fail(reader.error());
  return data;
}

}  // namespace engine
