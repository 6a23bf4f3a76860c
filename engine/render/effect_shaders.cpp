// The programs of the painting and surface effects. Blending is the material's: the effects set
// blend modes or "_BlendSrc"/"_BlendDst" on the materials they make.
#include "engine/render/effect_shaders.h"

namespace engine {
namespace {

// The canvas shows its picture with the stroke not yet baked over it; with the blend factors
// One and Zero the same sum bakes both into one picture.
constexpr const char* kCanvas = R"(
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform sampler2D _TempTex;
uniform sampler2D _DrawTex;
out vec4 o_color;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  vec4 t = texture(_TempTex, v_uv);
  o_color = vec4(t.rgb * t.a + c.rgb * (1.0 - t.a), t.a + c.a * (1.0 - t.a));
}
)";

constexpr const char* kTextureTimesColor = R"(
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv) * _Color * v_color; }
)";

// The brush's coverage, to be blended with Zero and One-minus-source-alpha: it takes away.
constexpr const char* kErase = R"(
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_color;
void main() { o_color = vec4(0.0, 0.0, 0.0, texture(_MainTex, v_uv).a * _Color.a); }
)";

// The stroke mask's coverage reveals the scratch picture tinted by the brush colour.
constexpr const char* kScratch = R"(
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _DrawTex;
uniform sampler2D _ScratchTex;
uniform vec4 _BrushColor;
out vec4 o_color;
void main() {
  float mask = texture(_DrawTex, v_uv).a;
  vec4 s = texture(_ScratchTex, v_uv);
  o_color = vec4(s.rgb * _BrushColor.rgb, s.a * mask);
}
)";

// A brush stamp into the stroke mask (output 0) and its coverage into the stroke result (output
// 1): blended with Zero, One for colour and One, One-minus-source-alpha for alpha, the mask's
// coverage grows as a plain stamp would make it and the result's grows with it, its colour left
// as the scratch pass made it.
constexpr const char* kDrawCoverage = R"(
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
layout(location = 0) out vec4 o_mask;
layout(location = 1) out vec4 o_result;
void main() {
  vec4 b = texture(_MainTex, v_uv) * _Color * v_color;
  o_mask = b;
  o_result = vec4(0.0, 0.0, 0.0, b.a);
}
)";

constexpr const char* kColorOnly = R"(
in vec4 v_color;
in vec2 v_uv;
uniform vec4 _Color;
out vec4 o_color;
void main() { o_color = _Color; }
)";

constexpr const char* kVertexColor = R"(
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = v_color; }
)";

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec3 a_normal;
uniform mat4 u_matrix;
out vec4 v_color;
out vec2 v_uv;
out vec3 v_normal;
void main() {
  v_color = a_color;
  v_uv = a_uv;
  v_normal = a_normal;
  gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

// Lit from above and in front; smoothness sharpens the highlight.
constexpr const char* kFluid = R"(
in vec4 v_color;
in vec2 v_uv;
in vec3 v_normal;
uniform vec4 _Color;
uniform float _Smooth;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  vec3 l = normalize(vec3(0.3, 1.0, -0.4));
  float diffuse = max(dot(n, l), 0.0);
  float spec = pow(max(dot(reflect(-l, n), vec3(0.0, 0.0, -1.0)), 0.0), max(_Smooth, 1.0) * 8.0);
  o_color = vec4(_Color.rgb * (0.45 + 0.55 * diffuse) + vec3(spec * 0.4), _Color.a) * v_color;
}
)";

// Four Gerstner waves: directions in _GDirectionAB (A in xy, B in zw) and _GDirectionCD, one
// amplitude, frequency, steepness and speed per wave in x, y, z and w.
constexpr const char* kWaterVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec3 a_normal;
uniform mat4 u_matrix;
uniform vec4 _GAmplitude;
uniform vec4 _GFrequency;
uniform vec4 _GSteepness;
uniform vec4 _GSpeed;
uniform vec4 _GDirectionAB;
uniform vec4 _GDirectionCD;
uniform float _WaveTime;
out vec4 v_color;
out vec2 v_uv;
out vec3 v_normal;
void main() {
  vec2 dirs[4] = vec2[4](_GDirectionAB.xy, _GDirectionAB.zw, _GDirectionCD.xy, _GDirectionCD.zw);
  vec3 offset = vec3(0.0);
  vec3 normal = vec3(0.0, 1.0, 0.0);
  for (int i = 0; i < 4; ++i) {
    float phase = _GFrequency[i] * dot(dirs[i], a_position.xz) + _GSpeed[i] * _WaveTime;
    offset.xz += _GSteepness[i] * _GAmplitude[i] * dirs[i] * cos(phase);
    offset.y += _GAmplitude[i] * sin(phase);
    normal.xz -= dirs[i] * _GFrequency[i] * _GAmplitude[i] * cos(phase);
  }
  v_color = a_color;
  v_uv = a_uv;
  v_normal = normalize(normal);
  gl_Position = u_matrix * vec4(a_position + offset, 1.0);
}
)";

// What lies behind the water, bent by the surface normal, tinted by the water colour.
constexpr const char* kWaterFragment = R"(
in vec4 v_color;
in vec2 v_uv;
in vec3 v_normal;
uniform sampler2D _RefractionTex;
uniform vec4 _ScreenSize;
uniform vec4 _Color;
uniform float _Distortion;
out vec4 o_color;
void main() {
  vec2 screen = gl_FragCoord.xy / max(_ScreenSize.xy, vec2(1.0));
  vec2 uv = clamp(screen + v_normal.xz * _Distortion, vec2(0.0), vec2(1.0));
  vec4 behind = texture(_RefractionTex, uv);
  o_color = vec4(mix(behind.rgb, _Color.rgb, _Color.a), 1.0);
}
)";

constexpr const char* kSpriteSheet = R"(
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTexOffset;
uniform vec4 _Color;
out vec4 o_color;
void main() { o_color = texture(_MainTex, fract(v_uv + _MainTexOffset.xy)) * _Color * v_color; }
)";

}  // namespace

std::vector<std::pair<std::string, ShaderSource>> EffectShaders() {
  return {
      {EffectShaderNames::kPaintCanvas, {Shaders::kStandardVertex, kCanvas}},
      {EffectShaderNames::kPaintDraw, {Shaders::kStandardVertex, kTextureTimesColor}},
      {EffectShaderNames::kPaintErase, {Shaders::kStandardVertex, kErase}},
      {EffectShaderNames::kPaintScratch, {Shaders::kStandardVertex, kScratch}},
      {EffectShaderNames::kPaintCover, {Shaders::kStandardVertex, kTextureTimesColor}},
      {EffectShaderNames::kPaintDrawCoverage, {Shaders::kStandardVertex, kDrawCoverage}},
      {EffectShaderNames::kBoardBrush, {Shaders::kStandardVertex, kTextureTimesColor}},
      {EffectShaderNames::kBoardCover, {Shaders::kStandardVertex, kColorOnly}},
      {EffectShaderNames::kTrail, {Shaders::kStandardVertex, kVertexColor}},
      {EffectShaderNames::kFluid, {kLitVertex, kFluid}},
      {EffectShaderNames::kWater, {kWaterVertex, kWaterFragment}},
      {EffectShaderNames::kSpriteSheet, {Shaders::kStandardVertex, kSpriteSheet}},
  };
}

}  // namespace engine
