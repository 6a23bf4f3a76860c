/*
 * Holds the GLSL text of the basic programs and lists it, with the effect programs, as pairs of
 * name and source. The fragment texts here all share one vertex text, so their inputs must match
 * its outputs in name and type. The texts carry no #version line, and their syntax needs one for
 * GLSL ES 3.00 or later put in front before compiling.
 */
#include "engine/render/builtin_shaders.h"

#include "engine/render/effect_shaders.h"

namespace engine {

// Attribute locations are fixed in the text, so vertex data must supply position, colour and uv at
// 0, 1 and 2.
const char* const Shaders::kStandardVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_matrix;
out vec4 v_color;
out vec2 v_uv;
void main() {
  v_color = a_color;
  v_uv = a_uv;
  gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

namespace {

constexpr const char* kUnlitTextureFragment = R"(
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv); }
)";

constexpr const char* kUnlitColorFragment = R"(
in vec4 v_color;
in vec2 v_uv;
uniform vec4 _Color;
out vec4 o_color;
void main() { o_color = _Color; }
)";

// Alpha multiplies too: a half-transparent vertex colour and a half-transparent tint leave a
// quarter of the texture's alpha.
constexpr const char* kSpriteFragment = R"(
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv) * v_color * _Color; }
)";

constexpr const char* kVertexColorFragment = R"(
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = v_color; }
)";

constexpr const char* kErrorFragment = R"(
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = vec4(1.0, 0.0, 1.0, 1.0); }
)";

}  // namespace

std::vector<std::pair<std::string, ShaderSource>> BuiltinShaders() {
  std::vector<std::pair<std::string, ShaderSource>> all = {
      {Shaders::kUnlitTexture, {Shaders::kStandardVertex, kUnlitTextureFragment}},
      {Shaders::kUnlitColor, {Shaders::kStandardVertex, kUnlitColorFragment}},
      {Shaders::kSprite, {Shaders::kStandardVertex, kSpriteFragment}},
      {Shaders::kVertexColor, {Shaders::kStandardVertex, kVertexColorFragment}},
      {Shaders::kError, {Shaders::kStandardVertex, kErrorFragment}},
  };
  // The loop keeps the returned vector alive until it ends, so its entries can be moved out.
  for (auto& entry : EffectShaders()) all.push_back(std::move(entry));
  return all;
}

}  // namespace engine
