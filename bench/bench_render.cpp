// One frame of 10,000 sprites in 8 materials (culling, sorting, batching, drawing) against a bare
// GL ES loop that uploads the same vertices and draws them in the same 8 draws with the same
// state, each finished on the GPU before the next frame. Also, for the record: laying out and
// drawing 2,000 glyphs of mixed Latin and CJK text with the atlas already filled.
#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_texture.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "ratio_reporter.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kMaterials = 8;
constexpr int kScreen = 512;

// Holds shared ownership of the assets; the benchmark keeps it in a local variable until its
// frames are done.
struct Scene {
  std::vector<std::shared_ptr<engine::Texture>> textures;
  std::vector<std::shared_ptr<engine::Material>> materials;
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
};

// Sprites of 8 x 8 pixels spread over the screen, material i % 8 drawn at sorting order i % 8.
Scene Build() {
  Scene s;
  for (int m = 0; m < kMaterials; ++m) {
    auto tex = engine::Texture::Create(8, 8);
    // Pixel p lies in column p % 8 and row p / 8. Red is m * 30, at most 210 for m = 7, so it fits
    // in a byte and each texture has its own colour.
    for (int p = 0; p < 64; ++p)
      tex->SetPixel(p % 8, p / 8, {static_cast<std::uint8_t>(m * 30), 128, 200, 255});
    // A copy for each m gives eight separate material objects rather than one shared default.
    auto mat = engine::Material::CopyOf(*engine::Material::DefaultSprite());
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = tex;
    sprite->rect = {0, 0, 8, 8};
    sprite->pixelsPerUnit = 8;
    s.textures.push_back(tex);
    s.materials.push_back(mat);
    s.sprites.push_back(sprite);
  }
  auto* eye = engine::SceneObject::Create("Eye");
  eye->transform()->SetPosition({0, 0, -10});
  auto* cam = eye->AddComponent<engine::Camera>();
  cam->orthographic = true;
  // The orthographic size is half the view's height: 512 / 16 = 32 units, so 64 units cover 512
  // pixels. An 8-pixel sprite at 8 pixels per unit is one unit wide and again covers 8 pixels.
  cam->orthographicSize = kScreen / 16.f;  // 8 pixels per unit
  for (int i = 0; i < kSprites; ++i) {
    auto* o = engine::SceneObject::Create("S");
    // Columns and rows run from -30 to 29, inside the view's 32 units on each side. The grid has
    // 3,600 places, so sprite 3600 lands on sprite 0, and each place holds two or three sprites.
    o->transform()->SetPosition(
        {static_cast<float>(i % 60) - 30.f, static_cast<float>((i / 60) % 60) - 30.f, 0});
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(s.sprites[i % kMaterials]);
    r->SetMaterial(s.materials[i % kMaterials]);
    // Neighbouring sprites differ in material, so the order of creation would change material at
    // every sprite. Sorting by i % 8 puts each material's 1,250 sprites together.
    r->SetSortingOrder(i % kMaterials);
  }
  return s;
}

// Shared setup of all three benchmarks. The result is whether a GL context could be acquired;
// without one no GL call may follow, so the callers skip.
bool Start() {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  engine::RegisterRendererTypes();
  engine::Screen::SetSize(kScreen, kScreen);
  return engine::RenderContext::Acquire();
}

void BM_EngineFrame10kSprites(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("no GL ES context");
    return;
  }
  Scene scene = Build();
  // One frame before timing starts takes the first-use costs out of the measurement.
  engine::Engine::Tick(1.f / 60);
  for (auto _ : state) {
    engine::Engine::Tick(1.f / 60);
    // Waits until the GPU has finished. Without it the loop would mostly time the submission of
    // commands, and work could spill over into later frames.
    glFinish();
  }
  // Has to be read before Shutdown. It stands beside the bare loop's count, to show whether both
  // sides drew with the same number of draws.
  state.counters["draws"] = engine::FrameRenderer::Stats().drawCalls;
  engine::Engine::Shutdown();
}
BENCHMARK(BM_EngineFrame10kSprites)->Unit(benchmark::kMillisecond);

// The directive has to be the very first text of a GLSL ES 3.00 shader, so the raw string opens
// with no line break. Locations 0, 1 and 2 are the attribute indices set up in the bare loop.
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
void main() { o_color = texture(_MainTex, v_uv) * v_color * _Color; })";

// Needs a current GL context, so it is called only after Start has succeeded.
GLuint Program() {
  auto stage = [](GLenum kind, const char* src) {
    GLuint id = glCreateShader(kind);
    glShaderSource(id, 1, &src, nullptr);
    glCompileShader(id);
    return id;
  };
  GLuint p = glCreateProgram();
  glAttachShader(p, stage(GL_VERTEX_SHADER, kVertex));
  glAttachShader(p, stage(GL_FRAGMENT_SHADER, kFragment));
  glLinkProgram(p);
  return p;
}

// Laid out without padding: 12 bytes of position, 4 of colour and 8 of texture coordinates, 24 in
// all. The attribute pointers take their stride and offsets from this struct, so a field's type or
// count must change in both places.
struct Vertex {
  float x, y, z;
  std::uint8_t r, g, b, a;
  float u, v;
};

void BM_BareGlLoop10kSprites(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("no GL ES context");
    return;
  }
  auto target = engine::RenderTexture::Create(kScreen, kScreen);
  // The same quads, already in world space and in draw order, material by material.
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  for (int m = 0; m < kMaterials; ++m) {
    // Stepping by 8 collects one material at a time: for m = 3 the sprites 3, 11, 19 and so on.
    // This gives the order that the engine has to reach by sorting.
    for (int i = m; i < kSprites; i += kMaterials) {
      const float x = static_cast<float>(i % 60) - 30.f,
                  y = static_cast<float>((i / 60) % 60) - 30.f;
      const auto base = static_cast<std::uint32_t>(vertices.size());
      vertices.push_back({x - 0.5f, y - 0.5f, 0, 255, 255, 255, 255, 0, 0});
      vertices.push_back({x + 0.5f, y - 0.5f, 0, 255, 255, 255, 255, 1, 0});
      vertices.push_back({x + 0.5f, y + 0.5f, 0, 255, 255, 255, 255, 1, 1});
      vertices.push_back({x - 0.5f, y + 0.5f, 0, 255, 255, 255, 255, 0, 1});
      // Two triangles share the diagonal from corner 0 to corner 2. Adding base moves the indices
      // to this quad's four vertices.
      for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
    }
  }
  // The 8 materials differ only in their texture: one program serves them all, its uniforms
  // looked up once and set once a frame.
  const GLuint program = Program();
  const GLint mainTex = glGetUniformLocation(program, "_MainTex");
  const GLint color = glGetUniformLocation(program, "_Color");
  const GLint matrix = glGetUniformLocation(program, "u_matrix");
  std::vector<GLuint> textures(kMaterials);
  glGenTextures(kMaterials, textures.data());
  std::vector<std::uint8_t> pixels(64 * 4, 200);
  for (int m = 0; m < kMaterials; ++m) {
    glBindTexture(GL_TEXTURE_2D, textures[m]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and with it the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  GLuint vao, vbo, ibo;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  // Normalised, so a byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  // The vertex array object records this binding and the attribute pointers, so it must be bound
  // here; the loop then restores them all by binding it alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  const float h = kScreen / 16.f;
  // Column by column, as GL reads it. With h = 32, x = -32 maps to -1 and x = 32 to 1. A quad at z
  // 0 gets depth -1, exactly on the near plane, which still counts as inside.
  const float ortho[16] = {1 / h, 0, 0, 0, 0, 1 / h, 0, 0, 0, 0, -0.002f, 0, 0, 0, -1, 1};
  // 60,000 indices over 8 materials make 7,500 each. The equal slices rely on kSprites being a
  // multiple of kMaterials.
  const GLsizei perMaterial = static_cast<GLsizei>(indices.size() / kMaterials);
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
    glViewport(0, 0, kScreen, kScreen);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The engine's alpha blending, which keeps the target's alpha right.
    glEnable(GL_BLEND);
    // Over a target alpha of 1, a source alpha of 0.5 gives 0.5 + 0.5 = 1. With the colour factors
    // used for alpha too, it would drop to 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao);
    // The array buffer binding is not part of the vertex array object. This upload reaches vbo
    // because it has stayed bound since the setup.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glUseProgram(program);
    // Sampler value 0 means texture unit 0, the unit made active below for the texture binds.
    glUniform1i(mainTex, 0);
    glUniform4f(color, 1, 1, 1, 1);
    glUniformMatrix4fv(matrix, 1, GL_FALSE, ortho);
    glActiveTexture(GL_TEXTURE0);
    for (int m = 0; m < kMaterials; ++m) {
      glBindTexture(GL_TEXTURE_2D, textures[m]);
      // With an index buffer bound, the last argument is an offset in bytes: material 3 starts at
      // 3 x 7,500 x 4 = 90,000.
      glDrawElements(GL_TRIANGLES, perMaterial, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<std::size_t>(m) * perMaterial * 4));
    }
    glFinish();
  }
  state.counters["draws"] = kMaterials;
  engine::Engine::Shutdown();
}
BENCHMARK(BM_BareGlLoop10kSprites)->Unit(benchmark::kMillisecond);

// Reads the whole file at the path that the macro supplies. A file that can't be opened yields an
// empty string here, and the caller checks the returned pointer before using it.
std::shared_ptr<engine::Font> ChineseFont() {
  std::ifstream in(MOSSBAY_CJK_FONT, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  return engine::Font::FromBytes("wqy", std::move(bytes), &error);
}

// 2,000 glyphs: 40 texts of 50 characters, half Latin and half Chinese, laid out again each
// frame (their text changes) and drawn.
void BM_Text2000GlyphsLayoutAndDraw(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("no GL ES context");
    return;
  }
  auto font = ChineseFont();
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  auto* eye = engine::SceneObject::Create("Eye");
  eye->transform()->SetPosition({0, 0, -10});
  auto* cam = eye->AddComponent<engine::Camera>();
  cam->orthographic = true;
  // Half of 512 is 256 units, so one unit is one pixel; with pixelsPerUnit 1 the text is drawn at
  // its own font size.
  cam->orthographicSize = kScreen / 2.f;
  const std::string latin = "The quick brown fox jumps over the lazy dog again ";  // 50
  const std::string chinese =
      "天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜金生丽水玉出"
      "昆冈剑号巨阙珠称夜光果珍";
  std::vector<engine::TextRenderer*> texts;
  for (int i = 0; i < 40; ++i) {
    auto* o = engine::SceneObject::Create("T");
    // Lines lie 12 units apart, from y 240 down to -228, so all 40 baselines stay within the
    // view's 256 units either way.
    o->transform()->SetPosition({-200.f, 240.f - static_cast<float>(i) * 12, 0});
    auto* t = o->AddComponent<engine::TextRenderer>();
    t->font = font;
    t->fontSize = 12;
    t->pixelsPerUnit = 1;
    t->text = i % 2 ? latin : chinese;
    texts.push_back(t);
  }
  engine::Engine::Tick(1.f / 60);  // fills the atlas
  std::int64_t frame = 0;
  for (auto _ : state) {
    ++frame;
    for (auto* t : texts) t->text.back() = static_cast<char>('a' + frame % 2);  // new layout
    engine::Engine::Tick(1.f / 60);
    glFinish();
  }
  // Each iteration counts 40 x 50 = 2,000 glyphs, and kIsRate divides the total by the elapsed
  // time.
  state.counters["glyphs_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 2000, benchmark::Counter::kIsRate);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_Text2000GlyphsLayoutAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::printf(
      "reference: the same quads already in world space and in draw order, uploaded each frame "
      "into one vertex and one index buffer, drawn in 8 draws with one program whose uniforms "
      "are set once a frame (the 8 materials share the sprite shader), one texture bind per "
      "draw, the engine's blending and texture settings, finished with glFinish.\n");
  // These two benchmarks set neither iterations nor repetitions, so their names carry no suffix.
  // The text benchmark has no counterpart and is left out of the ratios.
  return benchsupport::RunWithRatios(
      argc, argv,
      {{"BM_EngineFrame10kSprites", "BM_BareGlLoop10kSprites",
        "engine frame / bare GL ES loop, 10,000 sprites in 8 materials", 1.5}});
}
