// Private to render: the GPU copies of texture assets. A copy is uploaded on first use and again
// whenever the texture's pixels changed; copies of textures that are gone are deleted by the sweep.
#pragma once

#include <memory>

#include "engine/assets/texture.h"
#include "engine/render/gles.h"

namespace engine::gpu {

// The GL texture holding `texture`'s pixels, uploaded when stale; a white pixel for null.
GLuint TextureFor(const std::shared_ptr<Texture>& texture);
// A 1x1 texture of one colour, made once per context.
GLuint WhiteTexture();
GLuint BlackTexture();
// Deletes the copies of textures no one holds any more. The frame calls it.
void SweepTextures();
// GPU copies alive, for tests and memory figures.
int TextureCount();

}  // namespace engine::gpu
