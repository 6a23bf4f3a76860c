/*
 * Stores and looks up a material's typed properties and makes the shared default materials. Typed
 * getters go through one lookup that yields null for a missing name or another type, which they
 * turn into the fallback or a null pointer. The defaults are created on first request and kept in
 * a holder, so later callers get the same object.
 */
#include "engine/render/material.h"

#include "engine/core/engine.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"

namespace engine {
namespace {

struct Defaults {
  std::shared_ptr<Material> sprite;
  std::shared_ptr<Material> line;
};

// Returns a reference to the held struct, so the default getters can fill its pointers in place.
Defaults& D() {
  return StaticReset::Hold([] { return Defaults{}; });
}

// The map's std::less<> lets find take the string_view directly, without building a std::string
// for each lookup.
template <class V>
const V* Get(const std::map<std::string, MaterialValue, std::less<>>& props,
             std::string_view name) {
  auto it = props.find(name);
  return it == props.end() ? nullptr : std::get_if<V>(&it->second);
}

}  // namespace

// The property map is copied, so later sets on one material don't show in the other, but the
// textures inside are shared pointers and stay shared.
std::shared_ptr<Material> Material::CopyOf(const Material& other) {
  auto m = std::make_shared<Material>(other.shader_);
  m->SetName(other.name());
  m->renderQueue_ = other.renderQueue_;
  m->blend_ = other.blend_;
  m->props_ = other.props_;
  return m;
}

// A null texture is still stored, so HasProperty is true afterwards although GetTexture returns
// null.
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Set(name, MaterialTexture(std::move(texture)));
}

void Material::SetTexture(std::string_view name, std::shared_ptr<RenderTexture> texture) {
  Set(name, MaterialTexture(std::move(texture)));
}

float Material::GetFloat(std::string_view name, float fallback) const {
  const float* v = Get<float>(props_, name);
  return v ? *v : fallback;
}

Vec4 Material::GetVector(std::string_view name, Vec4 fallback) const {
  const Vec4* v = Get<Vec4>(props_, name);
  return v ? *v : fallback;
}

Color Material::GetColor(std::string_view name, Color fallback) const {
  const Color* v = Get<Color>(props_, name);
  return v ? *v : fallback;
}

Mat4 Material::GetMatrix(std::string_view name, const Mat4& fallback) const {
  const Mat4* v = Get<Mat4>(props_, name);
  return v ? *v : fallback;
}

// Null can mean that the name is absent, that the property is of another type, that it holds a
// render texture, or that the stored pointer is null.
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  const MaterialTexture* v = Get<MaterialTexture>(props_, name);
  if (!v) return nullptr;
  const auto* t = std::get_if<std::shared_ptr<Texture>>(v);
  return t ? *t : nullptr;
}

std::shared_ptr<RenderTexture> Material::GetRenderTexture(std::string_view name) const {
  const MaterialTexture* v = Get<MaterialTexture>(props_, name);
  if (!v) return nullptr;
  const auto* t = std::get_if<std::shared_ptr<RenderTexture>>(v);
  return t ? *t : nullptr;
}

// Every caller shares this object, so changing it changes all its users; take a CopyOf to vary
// one.
std::shared_ptr<Material> Material::DefaultSprite() {
  auto& m = D().sprite;
  if (!m) {
    m = std::make_shared<Material>(Shaders::kSprite);
    m->SetName("Default Sprite");
    m->SetBlend(BlendMode::Alpha);
    m->SetRenderQueue(kQueueTransparent);
  }
  return m;
}

std::shared_ptr<Material> Material::DefaultLine() {
  auto& m = D().line;
  if (!m) {
    m = std::make_shared<Material>(Shaders::kVertexColor);
    m->SetName("Default Line");
    m->SetBlend(BlendMode::Alpha);
    // A new material starts opaque in queue 2000, so both blend and queue must be set for it to
    // draw as a transparent one.
    m->SetRenderQueue(kQueueTransparent);
  }
  return m;
}

}  // namespace engine
