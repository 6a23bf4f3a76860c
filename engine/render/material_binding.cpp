/*
 * Passes a material's properties to the program in use and describes the batch vertex layout to
 * GL. Properties are matched to uniforms by name and those the program lacks are skipped, so one
 * material can serve different shaders. The caller must have made the shader's program current
 * first, because the uniform calls act on whichever program that is.
 */
#include "engine/render/material_binding.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <variant>

#include "engine/render/draw_list.h"
#include "engine/render/gpu_textures.h"
#include "engine/render/render_texture.h"

namespace engine {

GLuint TextureName(const MaterialTexture& t) {
  if (const auto* rt = std::get_if<std::shared_ptr<RenderTexture>>(&t))
    return *rt ? (*rt)->colorTexture() : gpu::WhiteTexture();
  return gpu::TextureFor(std::get<std::shared_ptr<Texture>>(t));
}

void BindMaterialProperties(const Material& m, const Shader& shader, GLuint mainTexture) {
  // Counts only the textures bound, so units stay packed from 0. The map is sorted by name:
  // "_BumpMap" and "_MainTex", if both are used, get units 0 and 1.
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
      // No transpose is needed, as glm stores matrices column by column, as GL expects.
      glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(*mx));
    } else if (const auto* t = std::get_if<MaterialTexture>(&value)) {
      const bool isMain = name == "_MainTex";
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, isMain && mainTexture ? mainTexture : TextureName(*t));
      glUniform1i(loc, unit++);
      mainBound = mainBound || isMain;
    }
  }
  // Programs that sample a main texture the material lacks get the sprite's, or white.
  const int mainLoc = shader.Uniform("_MainTex");
  if (!mainBound && mainLoc >= 0) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, mainTexture ? mainTexture : gpu::WhiteTexture());
    glUniform1i(mainLoc, unit);
  }
  // An absent colour is white, not the GL default of zero.
  const int colorLoc = shader.Uniform("_Color");
  if (colorLoc >= 0 && !m.HasProperty("_Color")) glUniform4f(colorLoc, 1, 1, 1, 1);
  // Leaves unit 0 active, so that a later glBindTexture doesn't land on whichever unit came last.
  glActiveTexture(GL_TEXTURE0);
}

void SetUpBatchVertexArray(GLuint vao, GLuint vbo, GLuint ibo) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const GLsizei stride = sizeof(BatchVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(BatchVertex, x)));
  glEnableVertexAttribArray(1);
  // Normalized bytes: 255 reaches the shader as 1.0 and 0 as 0.0.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(BatchVertex, r)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(BatchVertex, u)));
  glDisableVertexAttribArray(3);
  // With array 3 disabled, each vertex reads this constant as its normal. The value belongs to the
  // context and not to the vertex array, so setting attribute 3 elsewhere changes it for batches
  // too.
  glVertexAttrib3f(3, 0, 0, -1);
  // The index buffer binding is recorded in the bound vertex array, so it must be made before the
  // unbind below.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBindVertexArray(0);
}

}  // namespace engine
