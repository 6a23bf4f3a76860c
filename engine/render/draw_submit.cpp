#include "engine/render/draw_submit.h"

#include <algorithm>
#include <bit>
#include <glm/gtc/type_ptr.hpp>
#include <variant>

#include "engine/render/gles.h"
#include "engine/render/gpu_textures.h"
#include "engine/render/material.h"
#include "engine/render/material_binding.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"

namespace engine {
namespace {

// The draw order as integers, compared word by word: render queue, sorting layer and order,
// for transparent queues the distance back to front, then the sorting group and the place
// inside it, then (opaque) the material or (transparent, grouped) the own distance, then the
// order the items came in. Sorting these small keys touches no item.
struct SortKey {
  static constexpr int kWords = 5;
  // Least significant first: material, inner, group, order, layers.
  std::uint64_t word[kWords];
  std::uint32_t index;
  bool operator<(const SortKey& o) const {
    for (int w = kWords - 1; w >= 0; --w)
      if (word[w] != o.word[w]) return word[w] < o.word[w];
    return index < o.index;
  }
};

std::uint32_t Biased(int v) {
  return static_cast<std::uint32_t>(v) ^ 0x80000000u;
}

// Larger distances first; equal ones (-0 and 0 included) tie.
std::uint32_t FarFirst(float distance) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(distance + 0.f);
  const std::uint32_t ascending = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
  return ~ascending;
}

SortKey KeyOf(const DrawItem& item, std::uint32_t index) {
  SortKey k;
  const bool transparent = item.queue >= kQueueTransparent;
  k.word[4] = std::uint64_t{Biased(item.queue)} << 32 | Biased(item.layerOrder);
  k.word[3] = std::uint64_t{Biased(item.order)} << 32;
  if (transparent) k.word[3] |= FarFirst(item.distance);
  // The group's id keeps two groups at the same place from interleaving; ungrouped is 0.
  k.word[2] = static_cast<std::uint64_t>(item.group);
  k.word[1] = item.group == 0
                  ? 0
                  : std::uint64_t{Biased(item.innerLayerOrder)} << 32 | Biased(item.innerOrder);
  k.word[0] = 0;
  if (!transparent) {
    k.word[0] = reinterpret_cast<std::uintptr_t>(item.material);  // grouped: fewer changes
  } else if (item.group != 0) {
    k.word[0] = FarFirst(item.innerDistance);
  }
  k.index = index;
  return k;
}

// Sorts keys made in index order. A stable radix sort by the words, least significant byte
// first, leaves equal words in index order, so the index needs no pass; bytes that are the
// same in every key (most of them: few queues, layers, orders and groups) need none either.
void SortKeys(std::vector<SortKey>& keys, std::vector<SortKey>& scratch) {
  const std::size_t n = keys.size();
  if (n < 64) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  const SortKey& first = keys.front();
  std::uint64_t differ[SortKey::kWords] = {};  // the bits that vary
  for (const SortKey& k : keys)
    for (int w = 0; w < SortKey::kWords; ++w) differ[w] |= k.word[w] ^ first.word[w];
  scratch.resize(n);
  std::uint32_t count[256];
  for (int word = 0; word < SortKey::kWords; ++word) {
    for (int shift = 0; shift < 64; shift += 8) {
      if (((differ[word] >> shift) & 0xFF) == 0) continue;
      auto digit = [word, shift](const SortKey& k) {
        return static_cast<std::size_t>((k.word[word] >> shift) & 0xFF);
      };
      std::fill(std::begin(count), std::end(count), 0u);
      for (const SortKey& k : keys) ++count[digit(k)];
      std::uint32_t sum = 0;
      for (std::uint32_t& c : count) {
        const std::uint32_t here = c;
        c = sum;
        sum += here;
      }
      for (const SortKey& k : keys) scratch[count[digit(k)]++] = k;
      keys.swap(scratch);
    }
  }
}

struct Buffers {
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::vector<std::uint32_t> sortedIndices;
  std::vector<std::uint32_t> starts;  // where each sorted item's indices begin
  std::vector<SortKey> keys, scratch;
  std::vector<const DrawItem*> order;
};

// One set per process: the context outlives engine runs.
Buffers& B() {
  static Buffers b;
  if (!b.vao) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    SetUpBatchVertexArray(b.vao, b.vbo, b.ibo);
  }
  return b;
}

void ApplyBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      return;
    case BlendMode::Alpha:
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Premultiplied:
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case BlendMode::Multiply:
      glBlendFunc(GL_DST_COLOR, GL_ZERO);
      break;
  }
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
}

// Stencil masking from the material: "_StencilComp" (1 never .. 8 always, as in StencilCompare;
// absent or 0: no stencil test), "_StencilRef", "_StencilOp" (StencilOp, applied where the test
// passes), "_StencilReadMask" and "_StencilWriteMask" (bits compared and written, default 255)
// and "_ColorMask" (0: write no colour).
void ApplyStencil(const Material& m) {
  static constexpr GLenum kCompare[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  static constexpr GLenum kOps[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                    GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  const int comp = static_cast<int>(m.GetFloat("_StencilComp", 0));
  if (comp <= 0 || comp > 8) {
    glDisable(GL_STENCIL_TEST);
  } else {
    const int op = static_cast<int>(m.GetFloat("_StencilOp", 0));
    const GLenum pass = op >= 0 && op < 8 ? kOps[op] : GL_KEEP;
    glEnable(GL_STENCIL_TEST);
    const auto readMask = static_cast<GLuint>(m.GetFloat("_StencilReadMask", 255));
    const auto writeMask = static_cast<GLuint>(m.GetFloat("_StencilWriteMask", 255));
    glStencilFunc(kCompare[comp], static_cast<GLint>(m.GetFloat("_StencilRef", 0)), readMask);
    glStencilOp(GL_KEEP, GL_KEEP, pass);
    glStencilMask(pass == GL_KEEP ? 0x00 : writeMask);
  }
  const bool color = m.GetFloat("_ColorMask", 15) != 0;
  glColorMask(color, color, color, color);
}

// What is bound already in this render, so that neighbours asking for the same skip the calls.
struct Bound {
  GLuint program = 0;
  bool blendSet = false;
  BlendMode blend = BlendMode::Opaque;
  GLuint matrixProgram = 0;  // the program whose "u_matrix" holds the view-projection
  bool batchVao = false;
};

// Binds the program and every property the program has a uniform for. `mainTexture`, when set,
// stands in for "_MainTex".
void ApplyMaterial(const Material& m, const Shader& shader, GLuint mainTexture, Bound& bound) {
  if (bound.program != shader.program()) {
    glUseProgram(shader.program());
    bound.program = shader.program();
  }
  if (!bound.blendSet || bound.blend != m.blend()) {
    ApplyBlend(m.blend());
    bound.blendSet = true;
    bound.blend = m.blend();
  }
  ApplyStencil(m);
  if (m.HasProperty("u_matrix")) bound.matrixProgram = 0;  // set below, over the camera's
  BindMaterialProperties(m, shader, mainTexture);
}

void Clear(const SubmitTarget& t) {
  if (t.clear == ClearFlags::Nothing) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(t.viewport.x), static_cast<GLint>(t.viewport.y),
            static_cast<GLsizei>(t.viewport.width), static_cast<GLsizei>(t.viewport.height));
  glDepthMask(GL_TRUE);
  glClearDepthf(1);
  glStencilMask(0xFF);
  glClearStencil(0);
  GLbitfield bits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (t.clear == ClearFlags::Color) {
    glClearColor(t.background.r, t.background.g, t.background.b, t.background.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  glClear(bits);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace

Frustum::Frustum(const Mat4& m) {
  // Gribb and Hartmann: each plane is the fourth row plus or minus another row.
  const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes_[0] = row3 + row0;
  planes_[1] = row3 - row0;
  planes_[2] = row3 + row1;
  planes_[3] = row3 - row1;
  planes_[4] = row3 + row2;
  planes_[5] = row3 - row2;
}

bool Frustum::Touches(const Bounds& b) const {
  for (const Vec4& p : planes_) {
    const Vec3 n(p);
    const float r =
        b.extents.x * std::abs(n.x) + b.extents.y * std::abs(n.y) + b.extents.z * std::abs(n.z);
    if (glm::dot(n, b.center) + p.w < -r) return false;
  }
  return true;
}

SubmitResult SubmitDraws(DrawList& list, const SubmitTarget& target) {
  SubmitResult result;
  Buffers& b = B();
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(static_cast<GLint>(target.viewport.x), static_cast<GLint>(target.viewport.y),
             static_cast<GLsizei>(target.viewport.width),
             static_cast<GLsizei>(target.viewport.height));
  Clear(target);
  // Depth matters only against opaque draws or what earlier cameras left in the buffer.
  bool needDepth = target.clear == ClearFlags::Nothing;
  for (const DrawItem& item : list.items) {
    if (item.material->blend() == BlendMode::Opaque) {
      needDepth = true;
      break;
    }
  }
  if (needDepth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDisable(GL_CULL_FACE);

  b.keys.clear();
  for (std::size_t i = 0; i < list.items.size(); ++i)
    b.keys.push_back(KeyOf(list.items[i], static_cast<std::uint32_t>(i)));
  SortKeys(b.keys, b.scratch);
  b.order.clear();
  for (const SortKey& k : b.keys) b.order.push_back(&list.items[k.index]);

  // Batched geometry in sorted order, so each batch is one range of the index buffer.
  b.sortedIndices.clear();
  std::vector<std::uint32_t>& starts = b.starts;
  starts.assign(b.order.size(), 0);
  for (std::size_t i = 0; i < b.order.size(); ++i) {
    const DrawItem* it = b.order[i];
    starts[i] = static_cast<std::uint32_t>(b.sortedIndices.size());
    if (it->mesh) continue;
    b.sortedIndices.insert(b.sortedIndices.end(), list.indices.begin() + it->firstIndex,
                           list.indices.begin() + it->firstIndex + it->indexCount);
  }
  if (!list.vertices.empty()) {
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.vertices.size() * sizeof(BatchVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(b.sortedIndices.size() * sizeof(std::uint32_t)),
                 b.sortedIndices.data(), GL_STREAM_DRAW);
  }

  const Material* boundMaterial = nullptr;
  GLuint boundTexture = 0;
  const Shader* shader = nullptr;
  Bound bound;
  for (std::size_t i = 0; i < b.order.size();) {
    const DrawItem* it = b.order[i];
    if (it->material != boundMaterial || it->texture != boundTexture) {
      shader = Shaders::ForDrawing(it->material->shader());
      if (!shader) return result;
      ApplyMaterial(*it->material, *shader, it->texture, bound);
      boundMaterial = it->material;
      boundTexture = it->texture;
    }
    const int matrixLoc = shader->Uniform("u_matrix");
    if (it->mesh) {
      const Mat4 mvp = target.viewProj * it->model;
      glUniformMatrix4fv(matrixLoc, 1, GL_FALSE, glm::value_ptr(mvp));
      bound.matrixProgram = 0;
      bound.batchVao = false;  // the mesh binds its own
      if (it->mesh->BindForDrawing()) {
        std::size_t offset = 0, count = 0;
        it->mesh->SubMeshRange(it->subMesh, &offset, &count);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(offset));
        ++result.drawCalls;
      }
      ++i;
      continue;
    }
    // Batched items: extend over the neighbours that share material and texture.
    std::size_t end = i + 1;
    while (end < b.order.size() && !b.order[end]->mesh && b.order[end]->material == it->material &&
           b.order[end]->texture == it->texture)
      ++end;
    const std::uint32_t first = starts[i];
    const std::uint32_t last =
        end < b.order.size() ? starts[end] : static_cast<std::uint32_t>(b.sortedIndices.size());
    if (bound.matrixProgram != bound.program) {
      glUniformMatrix4fv(matrixLoc, 1, GL_FALSE, glm::value_ptr(target.viewProj));
      bound.matrixProgram = bound.program;
    }
    if (!bound.batchVao) {
      glBindVertexArray(b.vao);
      bound.batchVao = true;
    }
    if (last > first) {
      glDrawElements(
          GL_TRIANGLES, static_cast<GLsizei>(last - first), GL_UNSIGNED_INT,
          reinterpret_cast<void*>(static_cast<std::size_t>(first) * sizeof(std::uint32_t)));
      ++result.drawCalls;
    }
    result.batchedItems += static_cast<int>(end - i - 1);
    i = end;
  }
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDepthMask(GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gles::CheckErrors("camera render");
  return result;
}

}  // namespace engine
