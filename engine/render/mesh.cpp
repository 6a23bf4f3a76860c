/*
 * Keeps vertex lists and sub-mesh index lists in memory and copies them to GL buffers when a draw
 * needs them. Edits raise revision_, and BindForDrawing uploads again only when it differs from
 * uploaded_, so several edits between draws cost one upload. Normals, colours and UVs are each
 * either empty or one per vertex. Set the vertices first, because the other setters check against
 * their count.
 */
#include "engine/render/mesh.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/render/gles.h"
#include "engine/render/render_context.h"

namespace engine {
namespace {

// One interleaved vertex as the GPU reads it. BindForDrawing describes these members to GL by
// offset, so a change here needs a matching change there.
struct MeshVertex {
  float position[3];
  std::uint8_t color[4];
  float uv[2];
  float normal[3];
};

// Clamps, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 2.0 gives 255.
std::uint8_t Unit(float v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  return static_cast<std::uint8_t>(v * 255.f + 0.5f);
}

// An empty list fits any mesh: it means the attribute is absent and a default is used at upload.
bool CountFits(std::size_t count, std::size_t vertices, const char* what, const Mesh* mesh) {
  if (count == 0 || count == vertices) return true;
  Log::Error(std::string("Mesh: ") + what + " has " + std::to_string(count) + " entries for " +
                 std::to_string(vertices) + " vertices",
             mesh);
  return false;
}

bool CountFitsQuiet(std::size_t count, std::size_t vertices) {
  return count == 0 || count == vertices;
}

}  // namespace

Mesh::~Mesh() {
  // GL names can be deleted only with a context, so without one they are let go. The three are
  // made together, so testing vao_ covers the buffers too.
  if (!vao_ || !RenderContext::Available()) return;
  RenderContext::Acquire();
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
}

// The other lists stay as they are. If the vertex count changes, they must be set again before the
// mesh can draw.
void Mesh::SetVertices(std::vector<Vec3> vertices) {
  vertices_ = std::move(vertices);
  RecalculateBounds();
  ++revision_;
}

// For when vertices_ has been changed in place: side lists that no longer match are dropped, and
// the bounds are only marked stale, which puts off the walk over the vertices.
void Mesh::VerticesRewritten() {
  const std::size_t n = vertices_.size();
  if (normals_.size() != n) normals_.clear();
  if (colors_.size() != n) colors_.clear();
  if (uv_.size() != n) uv_.clear();
  boundsStale_ = true;
  ++revision_;
}

bool Mesh::SetNormals(std::vector<Vec3> normals) {
  if (!CountFits(normals.size(), vertices_.size(), "the normal list", this)) return false;
  normals_ = std::move(normals);
  ++revision_;
  return true;
}

bool Mesh::SetColors(std::vector<Color> colors) {
  if (!CountFits(colors.size(), vertices_.size(), "the colour list", this)) return false;
  colors_ = std::move(colors);
  ++revision_;
  return true;
}

bool Mesh::SetUv(std::vector<Vec2> uv) {
  if (!CountFits(uv.size(), vertices_.size(), "the uv list", this)) return false;
  uv_ = std::move(uv);
  ++revision_;
  return true;
}

// Keeps at least one sub-mesh. Shrinking drops the last lists with their triangles; growing adds
// empty ones.
void Mesh::SetSubMeshCount(int count) {
  subMeshes_.resize(static_cast<std::size_t>(count < 1 ? 1 : count));
  ++revision_;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
  static const std::vector<std::uint32_t> kNone;
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNone;
  return subMeshes_[static_cast<std::size_t>(subMesh)];
}

bool Mesh::SetTriangles(const std::vector<int>& indices, int subMesh) {
  if (subMesh < 0 || subMesh >= subMeshCount()) {
    Log::Error("Mesh: there is no sub-mesh " + std::to_string(subMesh), this);
    return false;
  }
  if (indices.size() % 3 != 0) {
    Log::Error("Mesh: " + std::to_string(indices.size()) + " indices do not make triangles", this);
    return false;
  }
  // Indices are checked into a separate list, so a bad one leaves the sub-mesh's old triangles and
  // the revision untouched.
  std::vector<std::uint32_t> list;
  list.reserve(indices.size());
  for (int i : indices) {
    if (i < 0 || static_cast<std::size_t>(i) >= vertices_.size()) {
      Log::Error("Mesh: index " + std::to_string(i) + " is out of range for " +
                     std::to_string(vertices_.size()) + " vertices",
                 this);
      return false;
    }
    list.push_back(static_cast<std::uint32_t>(i));
  }
  subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(list);
  ++revision_;
  return true;
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

// Const because it only refreshes cached values; an empty mesh gets default bounds.
void Mesh::ComputeBounds() const {
  boundsStale_ = false;
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 lo = vertices_[0], hi = vertices_[0];
  for (const Vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  std::vector<Vec3> n(vertices_.size(), Vec3(0));
  // Indices are used unchecked below, so a mismatched mesh must stop here, keeping its old
  // normals.
  if (!CheckIndices()) return;
  for (const auto& s : subMeshes_) {
    for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
      const Vec3 a = vertices_[s[i]], b = vertices_[s[i + 1]], c = vertices_[s[i + 2]];
      // Left unnormalized on purpose: its length is twice the triangle's area, so large faces
      // weigh more. Right triangles with legs of 1 and 2 add vectors of length 1 and 4. The order
      // of a, b and c decides which way it points.
      const Vec3 face = glm::cross(b - a, c - a);
      n[s[i]] += face;
      n[s[i + 1]] += face;
      n[s[i + 2]] += face;
    }
  }
  for (Vec3& v : n) {
    const float len = glm::length(v);
    // A vertex in no triangle, or whose faces cancel out, gets the same normal that a mesh without
    // normals is uploaded with.
    v = len > 0 ? v / len : Vec3(0, 0, -1);
  }
  normals_ = std::move(n);
  ++revision_;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  colors_.clear();
  uv_.clear();
  // Empties each sub-mesh but keeps their number.
  for (auto& s : subMeshes_) s.clear();
  bounds_ = {};
  ++revision_;
}

// Needed at draw time although the setters check, because replacing the vertices with fewer can
// leave old indices or lists that no longer fit.
bool Mesh::CheckIndices() const {
  const std::size_t n = vertices_.size();
  const bool sidesFit = CountFitsQuiet(normals_.size(), n) && CountFitsQuiet(colors_.size(), n) &&
                        CountFitsQuiet(uv_.size(), n);
  bool ok = sidesFit;
  for (const auto& s : subMeshes_) {
    for (std::uint32_t i : s) {
      if (i >= n) ok = false;
    }
  }
  // Logs once per revision, so a broken mesh drawn every frame doesn't flood the log, yet a
  // further edit that leaves it broken is reported again.
  if (!ok && warnedAt_ != revision_) {
    warnedAt_ = revision_;
    Log::Error("Mesh: indices or vertex lists do not match the " + std::to_string(n) +
                   " vertices; not drawn",
               this);
  }
  return ok;
}

bool Mesh::BindForDrawing() {
  // An empty mesh returns false without a log entry, and the context is asked for only once the
  // data is known to fit.
  if (vertices_.empty() || !CheckIndices() || !RenderContext::Acquire()) return false;
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  glBindVertexArray(vao_);
  // The vertex array remembers its attributes and index buffer, so binding it is enough when
  // nothing has changed. It stays bound for the caller's draw.
  if (uploaded_ == revision_) return true;
  std::vector<MeshVertex> data(vertices_.size());
  for (std::size_t i = 0; i < data.size(); ++i) {
    MeshVertex& v = data[i];
    v.position[0] = vertices_[i].x, v.position[1] = vertices_[i].y, v.position[2] = vertices_[i].z;
    // Empty lists get defaults here: white, UV (0, 0) and a normal along -z. CheckIndices has
    // shown that the others hold an entry for every i.
    const Color c = colors_.empty() ? Color{1, 1, 1, 1} : colors_[i];
    v.color[0] = Unit(c.r), v.color[1] = Unit(c.g), v.color[2] = Unit(c.b), v.color[3] = Unit(c.a);
    const Vec2 t = uv_.empty() ? Vec2(0) : uv_[i];
    v.uv[0] = t.x, v.uv[1] = t.y;
    const Vec3 nn = normals_.empty() ? Vec3(0, 0, -1) : normals_[i];
    v.normal[0] = nn.x, v.normal[1] = nn.y, v.normal[2] = nn.z;
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(MeshVertex)),
               data.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  std::vector<std::uint32_t> indices;
  // Sub-meshes lie end to end in one buffer, in the order that SubMeshRange counts on.
  for (const auto& s : subMeshes_) indices.insert(indices.end(), s.begin(), s.end());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  uploaded_ = revision_;
  return gles::CheckErrors("mesh upload");
}

// Gives the offset in bytes, as glDrawElements takes it, but the count in indices. With sub-meshes
// of 6 and 3 indices, sub-mesh 1 starts at 6 * 4 = 24 and has 3. A sub-mesh that doesn't exist
// gets a count of 0.
void Mesh::SubMeshRange(int subMesh, std::size_t* offset, std::size_t* count) const {
  std::size_t before = 0;
  for (int i = 0; i < subMesh && i < subMeshCount(); ++i) before += subMeshes_[i].size();
  *offset = before * sizeof(std::uint32_t);
  *count = GetTriangles(subMesh).size();
}

}  // namespace engine
