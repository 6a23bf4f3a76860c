#include "engine/render/immediate_pass.h"

#include <glm/gtc/type_ptr.hpp>
#include <variant>

#include "engine/render/gpu_textures.h"
#include "engine/render/immediate.h"
#include "engine/render/render_texture.h"

namespace engine::immediate {
namespace {

GLenum Factor(float code) {
  switch (static_cast<BlendFactor>(static_cast<int>(code))) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::One:
      return GL_ONE;
    case BlendFactor::DstColor:
      return GL_DST_COLOR;
    case BlendFactor::SrcColor:
      return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha:
      return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate:
      return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

}  // namespace

GLuint TextureName(const MaterialTexture& t) {
  if (const auto* rt = std::get_if<std::shared_ptr<RenderTexture>>(&t))
    return *rt ? (*rt)->colorTexture() : gpu::WhiteTexture();
  return gpu::TextureFor(std::get<std::shared_ptr<Texture>>(t));
}

void ApplyBlend(const Material& m) {
  if (m.HasProperty("_BlendSrc") && m.HasProperty("_BlendDst")) {
    const GLenum src = Factor(m.GetFloat("_BlendSrc", 1));
    const GLenum dst = Factor(m.GetFloat("_BlendDst", 0));
    const bool separate = m.HasProperty("_BlendSrcAlpha") && m.HasProperty("_BlendDstAlpha");
    const GLenum srcA = separate ? Factor(m.GetFloat("_BlendSrcAlpha", 1)) : src;
    const GLenum dstA = separate ? Factor(m.GetFloat("_BlendDstAlpha", 0)) : dst;
    if (src == GL_ONE && dst == GL_ZERO && srcA == GL_ONE && dstA == GL_ZERO) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(src, dst, srcA, dstA);
    }
    return;
  }
  switch (m.blend()) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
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
}

void ApplyProperties(const Material& m, const Shader& shader, GLuint mainOverride) {
  glUseProgram(shader.program());
  int unit = 0;
  bool mainBound = false;
  for (const auto& [name, value] : m.properties()) {
    const int loc = shader.Uniform(name);
    if (loc < 0) continue;
    if (const float* f = std::get_if<float>(&value)) {
      glUniform1f(loc, *f);
    } else if (const Vec4* v = std::get_if<Vec4>(&value)) {
      glUniform4f(loc, v->x, v->y, v->z, v->w);
    } else if (const Color* c = std::get_if<Color>(&value)) {
      glUniform4f(loc, c->r, c->g, c->b, c->a);
    } else if (const Mat4* mx = std::get_if<Mat4>(&value)) {
      glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(*mx));
    } else if (const auto* t = std::get_if<MaterialTexture>(&value)) {
      const bool isMain = name == "_MainTex";
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, isMain && mainOverride ? mainOverride : TextureName(*t));
      glUniform1i(loc, unit++);
      mainBound = mainBound || isMain;
    }
  }
  const int mainLoc = shader.Uniform("_MainTex");
  if (!mainBound && mainLoc >= 0) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, mainOverride ? mainOverride : gpu::WhiteTexture());
    glUniform1i(mainLoc, unit);
  }
  const int colorLoc = shader.Uniform("_Color");
  if (colorLoc >= 0 && !m.HasProperty("_Color")) glUniform4f(colorLoc, 1, 1, 1, 1);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine::immediate
