// A material: a shader name from the registry, typed properties that reach the shader's uniforms
// by name, a render queue and a blend mode. "_MainTex" and "_Color" are the main texture and
// colour every built-in program reads.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/assets/texture.h"
#include "engine/core/value_types.h"

namespace engine {

class RenderTexture;

enum class BlendMode {
  Opaque = 0,         // replaces the target, writes depth
  Alpha = 1,          // source alpha over the target
  Premultiplied = 2,  // colour already multiplied by alpha
  Additive = 3,
  Multiply = 4,
};

// Stencil masking is set through float properties: "_StencilComp" (a StencilCompare code;
// absent or 0: no test), "_StencilRef", "_StencilOp" (what a passing draw does to the stencil),
// "_StencilReadMask" and "_StencilWriteMask" (default 255) and "_ColorMask" (0: only the stencil
// is written).
enum class StencilCompare {
  Disabled = 0,
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8,
};
enum class StencilOp {
  Keep = 0,
  Zero = 1,
  Replace = 2,
  IncrementSaturate = 3,
  DecrementSaturate = 4,
  Invert = 5,
  IncrementWrap = 6,
  DecrementWrap = 7,
};

// Render queues: lower draws first. Up to kQueueTransparent - 1 is opaque (depth written).
constexpr int kQueueOpaque = 2000;
constexpr int kQueueTransparent = 3000;

// A texture property holds a texture or a render texture.
using MaterialTexture = std::variant<std::shared_ptr<Texture>, std::shared_ptr<RenderTexture>>;
using MaterialValue = std::variant<float, Vec4, Color, MaterialTexture, Mat4>;

class Material : public Asset {
 public:
  Material() = default;
  explicit Material(std::string shader) : shader_(std::move(shader)) {}
  // A copy of another material (shader, properties, queue, blend), as instances are made.
  static std::shared_ptr<Material> CopyOf(const Material& other);

  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }
  int renderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  BlendMode blend() const { return blend_; }
  void SetBlend(BlendMode blend) { blend_ = blend; }

  void SetFloat(std::string_view name, float value) { Set(name, value); }
  void SetVector(std::string_view name, Vec4 value) { Set(name, value); }
  void SetColor(std::string_view name, Color value) { Set(name, value); }
  void SetMatrix(std::string_view name, const Mat4& value) { Set(name, value); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  void SetTexture(std::string_view name, std::shared_ptr<RenderTexture> texture);

  bool HasProperty(std::string_view name) const { return props_.count(name) > 0; }
  // The property's value, or the given fallback when it is absent or of another type.
  float GetFloat(std::string_view name, float fallback = 0) const;
  Vec4 GetVector(std::string_view name, Vec4 fallback = Vec4(0)) const;
  Color GetColor(std::string_view name, Color fallback = Color{1, 1, 1, 1}) const;
  Mat4 GetMatrix(std::string_view name, const Mat4& fallback = Mat4(1)) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  std::shared_ptr<RenderTexture> GetRenderTexture(std::string_view name) const;

  // "_MainTex" and "_Color".
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  Color color() const { return GetColor("_Color"); }
  void SetMainColor(Color c) { SetColor("_Color", c); }

  const std::map<std::string, MaterialValue, std::less<>>& properties() const { return props_; }
  void SetProperties(std::map<std::string, MaterialValue, std::less<>> props) {
    props_ = std::move(props);
  }

  // The shared default material of sprites: the sprite program with alpha blending.
  static std::shared_ptr<Material> DefaultSprite();
  // The shared default of lines: vertex colours with alpha blending.
  static std::shared_ptr<Material> DefaultLine();

 private:
  friend void RegisterMaterialType();
  template <class V>
  void Set(std::string_view name, V value) {
    auto it = props_.find(name);
    if (it == props_.end()) {
      props_.emplace(std::string(name), std::move(value));
    } else {
      it->second = std::move(value);
    }
  }
  std::string shader_ = "Builtin/Unlit Texture";
  int renderQueue_ = kQueueOpaque;
  BlendMode blend_ = BlendMode::Opaque;
  std::map<std::string, MaterialValue, std::less<>> props_;
};

// Describes Material to the type registry, properties included (see material_fields.cpp).
void RegisterMaterialType();

}  // namespace engine
