// Private to render: binding a material for an immediate draw (program, blend, every property
// the program has a uniform for).
#pragma once

#include "engine/render/gles.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace engine::immediate {

// The blend of an immediate pass: "_BlendSrc" and "_BlendDst" when both are set, else the
// material's blend mode (opaque replaces).
void ApplyBlend(const Material& material);
// Binds `shader` and the material's properties; `mainOverride`, when not 0, stands in for
// "_MainTex".
void ApplyProperties(const Material& material, const Shader& shader, GLuint mainOverride = 0);

}  // namespace engine::immediate
