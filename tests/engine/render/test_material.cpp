/*
 * Draws a small quad with differently set up materials and compares the pixel at (16, 16) with a
 * colour worked out beforehand, then checks that a material survives a round trip through JSON.
 * The drawing tests set up a camera, pass a material to Draw and read the pixel from the image
 * Frame returns. Where a test keeps its own pointer, test and renderer share one material, so a
 * setter called after Draw shows in the next frame. The document test draws nothing and reaches
 * the fields through the registered type description.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/render/material_fields.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using engine::BlendMode;
using engine::Color32;
using engine::Material;
using engine::MeshRenderer;
using render_test::Near;

constexpr Color32 kMagenta{255, 0, 255, 255};

// A quad of 1 x 1 unit (16 x 16 pixels) at the centre of the screen.
std::shared_ptr<engine::Mesh> Quad() {
  // Pixel (16, 16) has its centre on the diagonal shared by the two triangles. Rasterisation gives
  // such a point to just one of them, so the pixel is blended once, which the blend results below
  // depend on.
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
  mesh->SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

class Materials : public render_test::RenderTest {
 public:
  MeshRenderer* Draw(std::shared_ptr<Material> material) {
    auto* r = engine::SceneObject::Create("Quad")->AddComponent<MeshRenderer>();
    r->SetMesh(Quad());
    r->SetMaterial(std::move(material));
    return r;
  }
};

// An unknown shader name draws in magenta and is logged once, however many frames draw it.
TEST_F(Materials, UnknownShaderDrawsMagentaAndLogsOnce) {
  OrthoCamera();
  Draw(std::make_shared<Material>("No/Such Shader"));
  // These two frames and the one from Frame below draw the material three times, so a count of 1
  // shows that repeats are silenced.
  Frames(2);
  EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), kMagenta));
  EXPECT_EQ(CountLogged("\"No/Such Shader\" is missing or broken"), 1);
}

// A program that does not compile is logged with the driver's reason and draws as the error
// shader does.
TEST_F(Materials, BrokenShaderDrawsMagenta) {
  // The vertex source lacks a semicolon and "x" is not valid GLSL, so neither stage can compile.
  // Registering before the draw makes the name known, which separates this case from a missing
  // shader.
  engine::Shaders::Register("Test/Broken", {"void main() { gl_Position = vec4(0.0) }", "x"});
  OrthoCamera();
  Draw(std::make_shared<Material>("Test/Broken"));
  EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), kMagenta));
  EXPECT_TRUE(Logged("\"Test/Broken\" does not compile"));
}

// Each blend mode of half-grey at half alpha over a red background.
TEST_F(Materials, BlendModes) {
  // Red is 1 in the background while green and blue are 0, so the red channel shows what the blend
  // keeps of the destination and the other two show the source's share alone.
  OrthoCamera({1, 0, 0, 1});
  auto material = std::make_shared<Material>(engine::Shaders::kUnlitColor);
  material->SetMainColor({0.5f, 0.5f, 0.5f, 0.5f});
  material->SetRenderQueue(engine::kQueueTransparent);
  Draw(material);
  struct Case {
    BlendMode mode;
    Color32 expected;
  };
  // Worked for Alpha: red is 0.5 * 0.5 + 1 * 0.5 = 0.75, or 191, and green is 0.5 * 0.5 = 0.25, or
  // 64. Its alpha of 255 means source alpha is added unscaled, 0.5 + 1 * 0.5 = 1; scaling it by
  // itself would give 191. Additive red, 0.25 + 1, is clamped to 255.
  const std::vector<Case> cases = {
      {BlendMode::Opaque, {128, 128, 128, 128}},        {BlendMode::Alpha, {191, 64, 64, 255}},
      {BlendMode::Premultiplied, {255, 128, 128, 255}}, {BlendMode::Additive, {255, 64, 64, 255}},
      {BlendMode::Multiply, {128, 0, 0, 128}},
  };
  for (const Case& c : cases) {
    material->SetBlend(c.mode);
    EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), c.expected)) << static_cast<int>(c.mode);
  }
}

// Float, vector, colour, matrix and texture properties reach the uniforms of their names.
TEST_F(Materials, EveryPropertyTypeReachesItsUniform) {
  engine::Shaders::Register("Test/Properties", {R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_matrix;
out vec2 v_uv;
void main() { v_uv = a_uv; gl_Position = u_matrix * vec4(a_position, 1.0); })",
                                                R"(
in vec2 v_uv;
uniform float _Level;
uniform vec4 _Offset;
uniform vec4 _Tint;
uniform mat4 _Warp;
uniform sampler2D _Mask;
out vec4 o_color;
void main() {
  float fromMatrix = (_Warp * vec4(1.0, 0.0, 0.0, 0.0)).y;
  o_color = vec4(_Level, _Offset.z, fromMatrix, 1.0) * _Tint * texture(_Mask, v_uv);
})"});
  OrthoCamera();
  auto material = std::make_shared<Material>("Test/Properties");
  material->SetFloat("_Level", 0.25f);
  material->SetVector("_Offset", {0, 0, 0.5f, 0});
  engine::Mat4 warp(0);
  // The shader multiplies by (1, 0, 0, 0), which picks column 0, and takes y, which is row 1. A
  // transposed upload would give 0 in blue instead of 0.75, or 191.
  warp[0][1] = 0.75f;  // column 0, row 1
  material->SetMatrix("_Warp", warp);
  material->SetColor("_Tint", {1, 1, 1, 1});
  material->SetTexture("_Mask", render_test::SolidTexture(1, 1, {255, 255, 255, 255}));
  Draw(material);
  EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), {64, 128, 191, 255}));
  // Swapping the mask after a frame has been drawn checks that the texture is bound afresh: green
  // keeps its 128 while red and blue are multiplied by 0.
  material->SetTexture("_Mask", render_test::SolidTexture(1, 1, {0, 255, 0, 255}));
  EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), {0, 128, 0, 255}));
}

// A material's fields read from a document and write back the same; a property of an unknown
// kind is an error naming the place.
TEST_F(Materials, PropertiesReadAndWriteAsDocumentFields) {
  const engine::TypeDesc* desc = engine::Types::Find("Material");
  ASSERT_TRUE(desc);
  auto material = std::make_shared<Material>();
  const auto doc = nlohmann::json::parse(R"({
    "shader": "Sprites/Default", "renderQueue": 3100, "blend": 3,
    "properties": {"_Level": 0.5, "_Color": {"color": [1, 0, 0, 0.5]},
                   "_Offset": {"vector": [1, 2, 3, 4]},
                   "_Warp": {"matrix": [1,0,0,0, 0,2,0,0, 0,0,3,0, 0,0,0,1]}}})");
  engine::ReadContext ctx;
  ctx.document = "test.asset";
  ASSERT_TRUE(engine::ReadRecord(*desc, desc->Owner(material.get()), doc, ctx)) << ctx.error;
  EXPECT_EQ(material->shader(), "Sprites/Default");
  EXPECT_EQ(material->renderQueue(), 3100);
  EXPECT_EQ(material->blend(), BlendMode::Additive);
  EXPECT_FLOAT_EQ(material->GetFloat("_Level"), 0.5f);
  EXPECT_EQ(material->color(), (engine::Color{1, 0, 0, 0.5f}));
  EXPECT_FLOAT_EQ(material->GetVector("_Offset").w, 4);
  EXPECT_FLOAT_EQ(material->GetMatrix("_Warp")[1][1], 2);
  engine::WriteContext wctx;
  // The comparison is by value and covers the whole document, so an extra or missing key fails it,
  // though key order does not matter. The numbers used are exact in a float; one such as 0.1 could
  // come back slightly changed.
  EXPECT_EQ(engine::WriteRecord(*desc, desc->Owner(material.get()), wctx), doc);

  engine::ReadContext bad;
  bad.document = "bad.asset";
  EXPECT_FALSE(engine::ReadRecord(*desc, desc->Owner(material.get()),
                                  nlohmann::json::parse(R"({"properties": {"_X": {"curve": 1}}})"),
                                  bad));
  EXPECT_NE(bad.error.find("_X"), std::string::npos) << bad.error;
}

}  // namespace
