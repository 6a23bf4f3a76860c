// A 1024 x 1024 paint canvas taking 200 brush stamps a frame (one stroke segment: the stamps,
// the stroke result redone under them, the component's frame) against a bare GL ES loop that
// draws the same 200 quads into the same render texture, each finished on the GPU. Also, for
// the record: the drawing board's fill rate of a 1024 x 1024 picture from its tile grid against
// a plain CPU count over the picture's pixels read back once.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/immediate.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_texture.h"
#include "engine/render/render_types.h"
#include "ratio_reporter.h"
#include "src/effects/drawing_board.h"
#include "src/effects/effect_types.h"
#include "src/effects/paint.h"

namespace {

constexpr int kCanvas = 1024;
// 200 stamps at 4 pixels make a stroke of 800 pixels. Starting at x = 100 it ends at 900, so even
// with half a brush (16 pixels) added it stays inside the 1024 canvas.
constexpr int kStamps = 200;
constexpr int kBrush = 32;
constexpr int kSpacing = 4;

// The screen can be small because the measured drawing goes to textures of their own size. Returns
// false when there is no GL ES context.
bool Start() {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  engine::RegisterRendererTypes();
  mossbay::RegisterEffectTypes();
  engine::Screen::SetSize(64, 64);
  return engine::RenderContext::Acquire();
}

// A white disc on a clear ground; white lets the brush colour tint it unchanged.
std::shared_ptr<engine::Texture> Brush() {
  auto t = engine::Texture::Create(kBrush, kBrush);
  for (int y = 0; y < kBrush; ++y)
    for (int x = 0; x < kBrush; ++x) {
      const int dx = x - kBrush / 2, dy = y - kBrush / 2;
      // kBrush * kBrush / 4 is the squared radius, 16 * 16 = 256. Pixel (1, 16) has dx = -15, 225,
      // and is inside; pixel (0, 16) has dx = -16, exactly 256, and is outside.
      const bool in = dx * dx + dy * dy < kBrush * kBrush / 4;
      t->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(in ? 255 : 0)});
    }
  return t;
}

// Row r of the canvas (of kStamps * kSpacing pixels) as world points, at stamp spacing.
engine::Vec3 WorldOfCanvas(float x, float y) {
  // Puts the canvas centre at the world origin with 100 pixels to a unit: x = 512 gives 0, x = 100
  // gives -4.12.
  return {(x - kCanvas / 2) / 100, (y - kCanvas / 2) / 100, 0};
}

void BM_PaintFrame200Stamps(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("no GL ES context");
    return;
  }
  auto* o = engine::SceneObject::Create("Canvas");
  auto* p = o->AddComponent<mossbay::Paint>();
  p->brushTexture = Brush();
  p->brushColor = {1, 0, 0, 1};
  p->drawSpacing = kSpacing;
  p->startClearWithScratchTexture = false;
  p->ClearWithNewSize(kCanvas, kCanvas, {1, 1, 1, 1});
  engine::Engine::Tick(1.f / 60);
  const float y0 = 100, x0 = 100, length = kStamps * kSpacing;
  // Puts the stroke's start at the left end before timing begins; the first timed call then goes
  // to the right end, as row 0 is even.
  p->DrawLine(WorldOfCanvas(x0, y0));
  int row = 0;
  for (auto _ : state) {
    // Back and forth along a row: every segment is 200 stamps.
    const float x = row % 2 ? x0 : x0 + length;
    // The row moves down one pixel per iteration and wraps after 700, which keeps y between 100
    // and 799.
    p->DrawLine(WorldOfCanvas(x, y0 + static_cast<float>(row % 700)));
    ++row;
    engine::Engine::Tick(1.f / 60);
    // Both sides of the comparison finish on the GPU in each iteration; without this the time
    // would cover only the queued commands.
    glFinish();
  }
  state.counters["stamps"] = kStamps;
  engine::Engine::Shutdown();
}
BENCHMARK(BM_PaintFrame200Stamps)->Unit(benchmark::kMicrosecond);

// Locations 0, 1 and 2 must agree with the attribute pointers set up below. The #version directive
// has to be the very first thing in the source, so the raw string opens with it.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_matrix;
out vec4 v_color;
out vec2 v_uv;
void main() { v_color = a_color; v_uv = a_uv; gl_Position = u_matrix * vec4(a_position, 1.0); })";
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv) * _Color * v_color; })";

// 24 bytes with no padding: position at 0, colour at 12, texture coordinates at 16. The attribute
// pointers use sizeof and offsetof, so they follow a change of layout, but not a change of field
// types.
struct Vertex {
  float x, y, z;
  std::uint8_t r, g, b, a;
  float u, v;
};

// Draws the quads of one stroke in a single call, with as little around it as plain GL allows.
// Shaders, texture and index buffer are prepared outside the loop; the vertices are rebuilt in it,
// since the row moves each frame.
void BM_BareGl200Quads(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("no GL ES context");
    return;
  }
  auto target = engine::RenderTexture::GetTemporary(kCanvas, kCanvas, 24);
  auto stage = [](GLenum kind, const char* src) {
    GLuint id = glCreateShader(kind);
    glShaderSource(id, 1, &src, nullptr);
    glCompileShader(id);
    return id;
  };
  GLuint program = glCreateProgram();
  glAttachShader(program, stage(GL_VERTEX_SHADER, kVertex));
  glAttachShader(program, stage(GL_FRAGMENT_SHADER, kFragment));
  glLinkProgram(program);
  auto brush = Brush();
  GLuint texture;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kBrush, kBrush, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               brush->pixels().data());
  // The default minifying filter wants mipmaps. With only level 0 uploaded the texture would be
  // incomplete and would not sample as the brush.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  GLuint vao, vbo, ibo;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  std::vector<std::uint32_t> indices;
  for (std::uint32_t q = 0; q < kStamps; ++q)
    for (std::uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(q * 4 + k);
  // The vertex array is still bound and remembers this binding, which is why the loop binds only
  // the vertex array before it draws.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STATIC_DRAW);
  // Column by column, as GL reads it: x and y from 0..1 become -1..1 by 2 * x - 1, so 0.5 lands at
  // 0.
  const float ortho[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -0.01f, 0, -1, -1, 0, 1};
  std::vector<Vertex> vertices;
  int row = 0;
  // Positions are fractions of the canvas: half a brush is 16 / 1024 = 0.015625.
  const float half = kBrush / 2.f / kCanvas;
  for (auto _ : state) {
    vertices.clear();
    const float y = (100 + static_cast<float>(row++ % 700)) / kCanvas;
    for (int i = 0; i < kStamps; ++i) {
      // Stamp centres run from pixel 100 to 100 + 199 * 4 = 896, over the same stretch as the
      // paint stroke.
      const float x = (100 + static_cast<float>(i * kSpacing)) / kCanvas;
      vertices.push_back({x - half, y - half, 0, 255, 255, 255, 255, 0, 0});
      vertices.push_back({x + half, y - half, 0, 255, 255, 255, 255, 1, 0});
      vertices.push_back({x + half, y + half, 0, 255, 255, 255, 255, 1, 1});
      vertices.push_back({x - half, y + half, 0, 255, 255, 255, 255, 0, 1});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
    glViewport(0, 0, kCanvas, kCanvas);
    glEnable(GL_BLEND);
    // Colour is blended by the source's alpha, while alpha uses a factor of one, so that covering
    // an opaque target leaves it opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
    glUniform4f(glGetUniformLocation(program, "_Color"), 1, 0, 0, 1);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_matrix"), 1, GL_FALSE, ortho);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Giving the buffer new storage each frame lets the driver keep the old one for draws still in
    // flight instead of waiting.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, kStamps * 6, GL_UNSIGNED_INT, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
  }
  state.counters["stamps"] = kStamps;
  engine::Engine::Shutdown();
}
BENCHMARK(BM_BareGl200Quads)->Unit(benchmark::kMicrosecond);

// A 1024 x 1024 board with a few hundred stamps on it.
mossbay::JXDrawingboard* PaintedBoard() {
  auto* o = engine::SceneObject::Create("Board");
  // Kept inactive while it is put together, so that mesh, size and brush are set before the board
  // first runs.
  o->SetActive(false);
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
  mesh->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 2, 3, 0});
  o->AddComponent<engine::MeshRenderer>()->SetMesh(mesh);
  auto* b = o->AddComponent<mossbay::JXDrawingboard>();
  b->TextureWith = b->TextureHeigth = kCanvas;
  b->PaintBrush = Brush();
  o->SetActive(true);
  engine::Engine::Tick(1.f / 60);
  for (int i = 0; i < 300; ++i) {
    // The stamps go along a diagonal, from (0.05, 0.1) to about (0.947, 0.848) at i = 299. On the
    // quad, which spans -1..1, u = 0.05 is x = -0.9; the ray starts at z = -5 and points at the
    // quad's plane z = 0.
    const float u = 0.05f + 0.003f * i, v = 0.1f + 0.0025f * i;
    b->DrawPoint(engine::Ray({u * 2 - 1, v * 2 - 1, -5}, {0, 0, 1}), {1, 0, 0, 1}, {1, 1});
  }
  // Lets the GPU finish the stamps here, so that they are not charged to the first timed
  // iteration.
  glFinish();
  return b;
}

void BM_BoardFillRateFromTiles(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("no GL ES context");
    return;
  }
  mossbay::JXDrawingboard* b = PaintedBoard();
  bool done = false;
  for (auto _ : state) {
    // Asks whether half the board is filled, the same question the pixel count answers below.
    done = b->IsFinishDraw(0.5f);
    benchmark::DoNotOptimize(done);
  }
  state.counters["filled_tiles"] = b->filledTiles();
  engine::Engine::Shutdown();
}
BENCHMARK(BM_BoardFillRateFromTiles)->Unit(benchmark::kMicrosecond);

void BM_BoardFillRateFromPixels(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("no GL ES context");
    return;
  }
  mossbay::JXDrawingboard* b = PaintedBoard();
  std::vector<engine::Color32> pixels;
  std::int64_t painted = 0;
  for (auto _ : state) {
    // The read-back is inside the loop, so its transfer is part of the measured cost. The vector
    // is kept between iterations.
    engine::ReadBack(*b->picture(), 0, 0, kCanvas, kCanvas, pixels);
    painted = 0;
    // A pixel counts as painted when its alpha is not zero, whatever its colour.
    for (const engine::Color32& c : pixels) painted += c.a != 0;
    benchmark::DoNotOptimize(painted >= static_cast<std::int64_t>(pixels.size()) / 2);
  }
  state.counters["painted_pixels"] = static_cast<double>(painted);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_BoardFillRateFromPixels)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Held to 1.3 for the paint frame; the 0 means the board's ratio is only reported.
  return benchsupport::RunWithRatios(
      argc, argv,
      {{"BM_PaintFrame200Stamps", "BM_BareGl200Quads", "paint frame / bare GL 200 quads", 1.3},
       {"BM_BoardFillRateFromTiles", "BM_BoardFillRateFromPixels",
        "board fill rate from tiles / pixel count", 0}});
}
