// Describes the render types to the type registry so documents and templates carry them:
// Camera, SpriteRenderer, MeshRenderer, LineRenderer, TextRenderer, Material, Mesh and
// RenderTexture.
#pragma once

namespace engine {

void RegisterRendererTypes();

}  // namespace engine
