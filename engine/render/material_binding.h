// Private to render: the GL state both the camera draws and the immediate passes set up the same
// way (a material's uniforms and textures, the batch vertex layout).
#pragma once

#include "engine/render/gles.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace engine {

// The GL name of a texture property; the plain white texture for an empty render texture.
GLuint TextureName(const MaterialTexture& texture);

// Sets every material property the bound program has a uniform for. `mainTexture`, when not 0,
// stands in for "_MainTex"; a program sampling a main texture the material lacks gets it, or
// white; an absent "_Color" is white.
void BindMaterialProperties(const Material& material, const Shader& shader, GLuint mainTexture);

// Describes the batch vertex (position, colour, UV; a constant normal) on `vao` over `vbo`, with
// `ibo` as its index buffer.
void SetUpBatchVertexArray(GLuint vao, GLuint vbo, GLuint ibo);

}  // namespace engine
