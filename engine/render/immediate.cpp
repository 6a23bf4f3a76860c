/*
 * Draws small batches of vertices at once with a material, in the order of the calls, without
 * depth testing. SetPass chooses the shader and applies the material, Begin opens a list, SetColor
 * and TexCoord set what the next Vertex copies, and End uploads and draws the list. All of them
 * share one state, so the matrix, colour and shader stay in force from one list to the next. Blit
 * and ClearRenderTexture wrap these calls and put the active render texture back afterwards.
 */
#include "engine/render/immediate.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/gles.h"
#include "engine/render/gpu_textures.h"
#include "engine/render/immediate_pass.h"
#include "engine/render/material_binding.h"
#include "engine/render/render_context.h"
#include "engine/render/render_target_set.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"

namespace engine {
namespace {

struct GlBuffers {
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::size_t quadIndexCapacity = 0;  // quads the index buffer covers
};

// GL names belong to the process-wide context.
GlBuffers& G() {
  // The buffers are made on the first call, so a context must be current by then; End acquires one
  // first.
  static GlBuffers g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    SetUpBatchVertexArray(g.vao, g.vbo, g.ibo);
  }
  return g;
}

struct ImmediateState {
  std::vector<Mat4> stack;
  Mat4 matrix{1};
  const Shader* shader = nullptr;
  bool inList = false;
  ImmediatePrimitive primitive = ImmediatePrimitive::Triangles;
  // Opaque white until SetColor is called. Begin does not reset it, so colour and texture
  // coordinate carry over between lists.
  BatchVertex next{0, 0, 0, 255, 255, 255, 255, 0, 0};
  std::vector<BatchVertex> vertices;
  int draws = 0;
};

ImmediateState& S() {
  return StaticReset::Hold([] { return ImmediateState{}; });
}

struct Target {
  unsigned framebuffer = 0;
  int width = 0, height = 0, depthBits = 0;
};

// A target set when one is active, else the active render texture, else the screen.
bool FindTarget(Target* out) {
  // A set reports no depth bits, so Clear leaves depth alone while one is active.
  if (RenderTargetSet* set = RenderTargetSet::Active()) {
    *out = {set->framebuffer(), set->width(), set->height(), 0};
    return true;
  }
  RenderTexture* t = RenderTexture::Active();
  if (!t) t = ScreenSurface::Get();
  if (!t) return false;
  *out = {t->framebuffer(), t->width(), t->height(), t->depthBits()};
  return true;
}

// Sets the state this code relies on: the whole target as viewport, no scissor to cut a clear
// short, and no depth or culling, so later draws cover earlier ones whatever their z or winding.
void BindTarget(const Target& t) {
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glViewport(0, 0, t.width, t.height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
}

void EnsureQuadIndices(GlBuffers& g, std::size_t quads) {
  if (quads <= g.quadIndexCapacity) return;
  // At least doubles, so a slowly growing quad count does not rebuild the indices each time: room
  // for 100 and a request for 101 gives 200.
  const std::size_t cap = std::max<std::size_t>(quads, g.quadIndexCapacity * 2);
  std::vector<std::uint32_t> idx;
  idx.reserve(cap * 6);
  for (std::uint32_t q = 0; q < cap; ++q) {
    const std::uint32_t b = q * 4;
    // Two triangles share the diagonal from b to b + 2; quad 1 gives 4, 5, 6, 6, 7, 4. The corners
    // must therefore come in order around the quad.
    for (std::uint32_t k : {b, b + 1, b + 2, b + 2, b + 3, b}) idx.push_back(k);
  }
  // The vertex array records the index buffer binding, so it has to be bound first.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
               idx.data(), GL_STATIC_DRAW);
  g.quadIndexCapacity = cap;
}

}  // namespace

void Immediate::PushMatrix() {
  S().stack.push_back(S().matrix);
}

void Immediate::PopMatrix() {
  ImmediateState& s = S();
  if (s.stack.empty()) {
    Log::Error("Immediate: PopMatrix without PushMatrix");
    // An unmatched pop falls back to the identity instead of keeping the current matrix.
    s.matrix = Mat4(1);
    return;
  }
  s.matrix = s.stack.back();
  s.stack.pop_back();
}

void Immediate::LoadIdentity() {
  S().matrix = Mat4(1);
}

void Immediate::LoadOrtho() {
  // Maps 0..1 in x and y to the whole target with y = 0 at the bottom; z = 0 lies midway in the
  // depth range, so flat drawing is not clipped.
  S().matrix = glm::ortho(0.f, 1.f, 0.f, 1.f, -100.f, 100.f);
}

void Immediate::LoadPixelMatrix(float left, float right, float bottom, float top) {
  S().matrix = glm::ortho(left, right, bottom, top, -100.f, 100.f);
}

void Immediate::LoadMatrix(const Mat4& m) {
  S().matrix = m;
}

const Mat4& Immediate::matrix() {
  return S().matrix;
}

bool Immediate::SetPass(const Material& material, int /*pass*/) {
  ImmediateState& s = S();
  // Cleared first, so that after a failed pass End draws nothing instead of using the previous
  // shader.
  s.shader = nullptr;
  if (!RenderContext::Acquire()) return false;
  const Shader* found = Shaders::Find(material.shader());
  s.shader = found ? found : Shaders::ForDrawing(material.shader());
  if (!s.shader) return false;
  immediate::ApplyProperties(material, *s.shader);
  immediate::ApplyBlend(material);
  // False does not mean nothing will draw: with a substitute from ForDrawing the shader is set and
  // End goes ahead.
  return found != nullptr;
}

void Immediate::Begin(ImmediatePrimitive primitive) {
  ImmediateState& s = S();
  s.inList = true;
  s.primitive = primitive;
  s.vertices.clear();
}

void Immediate::SetColor(Color c) {
  BatchVertex& n = S().next;
  n.r = ColorByte(c.r), n.g = ColorByte(c.g), n.b = ColorByte(c.b), n.a = ColorByte(c.a);
}

void Immediate::TexCoord(Vec2 uv) {
  S().next.u = uv.x;
  S().next.v = uv.y;
}

void Immediate::Vertex(Vec3 p) {
  ImmediateState& s = S();
  // Vertices outside Begin and End are dropped.
  if (!s.inList) return;
  BatchVertex v = s.next;
  v.x = p.x, v.y = p.y, v.z = p.z;
  s.vertices.push_back(v);
}

// Closes the list even when nothing can be drawn. The matrix is read here, not in Vertex, so a
// change made between Begin and End applies to the whole list.
void Immediate::End() {
  ImmediateState& s = S();
  if (!s.inList) return;
  s.inList = false;
  std::size_t count = s.vertices.size();
  // Leftover vertices of an unfinished primitive are ignored: 10 vertices as quads draw 8, as two
  // quads with 12 indices.
  if (s.primitive == ImmediatePrimitive::Quads) count -= count % 4;
  if (s.primitive == ImmediatePrimitive::Lines) count -= count % 2;
  if (s.primitive == ImmediatePrimitive::Triangles) count -= count % 3;
  if (count == 0 || !s.shader || !RenderContext::Acquire()) return;
  Target target;
  if (!FindTarget(&target)) return;
  GlBuffers& g = G();
  BindTarget(target);
  glUseProgram(s.shader->program());
  glUniformMatrix4fv(s.shader->Uniform("u_matrix"), 1, GL_FALSE, glm::value_ptr(s.matrix));
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(BatchVertex)),
               s.vertices.data(), GL_STREAM_DRAW);
  switch (s.primitive) {
    case ImmediatePrimitive::Quads:
      EnsureQuadIndices(g, count / 4);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count / 4 * 6), GL_UNSIGNED_INT, nullptr);
      break;
    case ImmediatePrimitive::Lines:
      glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(count));
      break;
    case ImmediatePrimitive::Triangles:
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
      break;
  }
  ++s.draws;
  glBindVertexArray(0);
  // Leaves framebuffer 0 bound and depth writes on, so code that draws next must bind its own
  // target.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDepthMask(GL_TRUE);
  gles::CheckErrors("immediate draw");
}

void Immediate::Clear(bool clearDepth, bool clearColor, Color c, float depth) {
  if (!RenderContext::Acquire()) return;
  Target target;
  if (!FindTarget(&target)) return;
  BindTarget(target);
  GLbitfield bits = 0;
  if (clearColor) {
    glClearColor(c.r, c.g, c.b, c.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (clearDepth && target.depthBits > 0) {
    // BindTarget turned depth writes off, and the mask governs glClear too; without this the depth
    // would stay as it was.
    glDepthMask(GL_TRUE);
    glClearDepthf(depth);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (bits) glClear(bits);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDepthMask(GL_TRUE);
}

// The rectangle goes through the current matrix. The call leaves its shader and the white colour
// behind for later lists, so a caller with its own pass must call SetPass again.
void Immediate::DrawTexture(Rect r, const MaterialTexture& texture, const Material& material) {
  ImmediateState& s = S();
  if (!RenderContext::Acquire()) return;
  const Shader* found = Shaders::Find(material.shader());
  s.shader = found ? found : Shaders::ForDrawing(material.shader());
  if (!s.shader) return;
  // The texture is passed separately because the material is const and keeps its own.
  immediate::ApplyProperties(material, *s.shader, TextureName(texture));
  immediate::ApplyBlend(material);
  Begin(ImmediatePrimitive::Quads);
  SetColor({1, 1, 1, 1});
  TexCoord({0, 0});
  Vertex(r.x, r.y);
  TexCoord({1, 0});
  Vertex(r.x + r.width, r.y);
  TexCoord({1, 1});
  Vertex(r.x + r.width, r.y + r.height);
  TexCoord({0, 1});
  Vertex(r.x, r.y + r.height);
  End();
}

int Immediate::DrawCount() {
  return S().draws;
}

void Blit(RenderTexture* dest, Material& material) {
  Blit(dest, material, Rect{0, 0, 1, 1});
}

void Blit(RenderTexture* dest, Material& material, Rect region) {
  const float x0 = std::clamp(region.x, 0.f, 1.f), y0 = std::clamp(region.y, 0.f, 1.f);
  const float x1 = std::clamp(region.x + region.width, 0.f, 1.f);
  const float y1 = std::clamp(region.y + region.height, 0.f, 1.f);
  // Written as a negation so that NaN bounds are rejected along with empty regions. A region from
  // -0.25 with width 0.5 is cut to 0..0.25 and still drawn.
  if (!(x1 > x0 && y1 > y0)) return;
  RenderTexture* was = RenderTexture::Active();
  RenderTexture::SetActive(dest);
  Immediate::PushMatrix();
  Immediate::LoadOrtho();
  Immediate::SetPass(material);
  Immediate::Begin(ImmediatePrimitive::Quads);
  Immediate::SetColor({1, 1, 1, 1});
  // Texture coordinates equal the positions, so a partial region shows the matching part of the
  // source at its own place, not the whole picture squeezed in.
  Immediate::TexCoord({x0, y0});
  Immediate::Vertex(x0, y0);
  Immediate::TexCoord({x1, y0});
  Immediate::Vertex(x1, y0);
  Immediate::TexCoord({x1, y1});
  Immediate::Vertex(x1, y1);
  Immediate::TexCoord({x0, y1});
  Immediate::Vertex(x0, y1);
  Immediate::End();
  Immediate::PopMatrix();
  RenderTexture::SetActive(was);
}

// The source stays set as "_MainTex" on the material after the call.
void Blit(const MaterialTexture& source, RenderTexture* dest, Material& material) {
  if (const auto* rt = std::get_if<std::shared_ptr<RenderTexture>>(&source)) {
    material.SetTexture("_MainTex", *rt);
  } else {
    material.SetTexture("_MainTex", std::get<std::shared_ptr<Texture>>(source));
  }
  Blit(dest, material);
}

void ClearRenderTexture(RenderTexture* texture, Color color, bool clearDepth) {
  RenderTexture* was = RenderTexture::Active();
  RenderTexture::SetActive(texture);
  Immediate::PushMatrix();
  Immediate::Clear(clearDepth, true, color);
  Immediate::PopMatrix();
  RenderTexture::SetActive(was);
}

// Reads only the part of the rectangle inside the texture, so rows in `out` may be shorter than
// `width`: x = -2 with width 10 gives 8 columns starting at 0. Rows run from the bottom up. With
// no overlap or no context, `out` is empty and the result false.
bool ReadBack(const RenderTexture& t, int x, int y, int width, int height,
              std::vector<Color32>& out) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + width, t.width()), y1 = std::min(y + height, t.height());
  out.clear();
  if (x1 <= x0 || y1 <= y0 || !RenderContext::Acquire()) return false;
  out.resize(static_cast<std::size_t>(x1 - x0) * (y1 - y0));
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer());
  glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Errors still pending from earlier GL calls count here too, so false can come with `out`
  // already sized.
  return gles::CheckErrors("ReadBack");
}

}  // namespace engine
