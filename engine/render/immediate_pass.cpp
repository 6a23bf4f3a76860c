/*
 * Turns a material into GL state for an immediate draw: the blend state, then the program with its
 * uniforms and textures. Blending comes from the material's factor properties or else its blend
 * mode, and property binding is handed on to BindMaterialProperties. Both functions change the
 * current context, so what they set stays until other code changes it.
 */
#include "engine/render/immediate_pass.h"

#include <glm/gtc/type_ptr.hpp>
#include <variant>

#include "engine/render/immediate.h"
#include "engine/render/material_binding.h"
#include "engine/render/render_texture.h"

namespace engine::immediate {
namespace {

// The code arrives as a float because materials store numbers that way; the cast drops the
// fraction, so 5.0 gives GL_SRC_ALPHA. A code outside the enum falls through to GL_ONE.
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

void ApplyBlend(const Material& m) {
  if (m.HasProperty("_BlendSrc") && m.HasProperty("_BlendDst")) {
    const GLenum src = Factor(m.GetFloat("_BlendSrc", 1));
    const GLenum dst = Factor(m.GetFloat("_BlendDst", 0));
    const bool separate = m.HasProperty("_BlendSrcAlpha") && m.HasProperty("_BlendDstAlpha");
    const GLenum srcA = separate ? Factor(m.GetFloat("_BlendSrcAlpha", 1)) : src;
    const GLenum dstA = separate ? Factor(m.GetFloat("_BlendDstAlpha", 0)) : dst;
    // One and Zero for colour and alpha alike mean plain replacement, so blending can be off with
    // the same result.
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
      // Alpha has its own factors so that coverage adds up: source alpha 0.5 over target alpha 1
      // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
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
  // glUniform calls act on the program in use, so this must precede the binding.
  glUseProgram(shader.program());
  BindMaterialProperties(m, shader, mainOverride);
}

}  // namespace engine::immediate
