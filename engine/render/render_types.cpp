/*
 * Describes materials, cameras and renderers to the type registry as chains that pair a quoted
 * name with a pointer to a member. RegisterRendererTypes is the way in: it runs the sprite,
 * material and sorting group registrations in passing and adds the remaining types itself.
 * Renderer is registered ahead of the four types that name it as their base. Quoted names are
 * separate from the C++ members, so renaming a member leaves them alone, while changing a quoted
 * name changes what documents must say.
 */
#include "engine/render/render_types.h"

#include "engine/assets/sprite.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material_fields.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"

namespace engine {

void RegisterMaterialType() {
  Types::Register<Material>("Material")
      .Field("shader", &Material::shader_)
      .Field("renderQueue", &Material::renderQueue_)
      .Field("blend", &Material::blend_)
      .Field("properties", &Material::props_);
}

void RegisterRendererTypes() {
  RegisterSpriteType();
  RegisterMaterialType();
  Types::Register<Mesh>("Mesh");
  Types::Register<RenderTexture>("RenderTexture");
  Types::Register<Camera>("Camera")
      .Base<Behaviour>()
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("rect", &Camera::rect)
      .Field("targetTexture", &Camera::targetTexture);
  // These members are protected and Renderer befriends RegisterRendererTypes by name, so this
  // chain cannot move to another function unless the friend declaration moves too.
  // SpriteRenderer's private fields below depend on the same arrangement.
  Types::Register<Renderer>("Renderer")
      .Base<Behaviour>()
      .Field("materials", &Renderer::materials_)
      .Field("sortingLayerName", &Renderer::sortingLayer_)
      .Field("sortingOrder", &Renderer::sortingOrder_);
  RegisterSortingGroupType();
  Types::Register<SpriteRenderer>("SpriteRenderer")
      .Base<Renderer>()
      .Field("sprite", &SpriteRenderer::sprite_)
      .Field("color", &SpriteRenderer::color_)
      .Field("flipX", &SpriteRenderer::flipX_)
      .Field("flipY", &SpriteRenderer::flipY_);
  Types::Register<MeshRenderer>("MeshRenderer")
      .Base<Renderer>()
      .Field("mesh", &MeshRenderer::mesh_);
  Types::Register<LineRenderer>("LineRenderer")
      .Base<Renderer>()
      .Field("positions", &LineRenderer::positions_)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop);
  // Only the inputs of the text are described, not the cached layout. A value written straight
  // into one of these fields still takes effect, because TextRenderer::layout() compares them with
  // the values it last used.
  Types::Register<TextRenderer>("TextRenderer")
      .Base<Renderer>()
      .Field("text", &TextRenderer::text)
      .Field("font", &TextRenderer::font)
      .Field("fontSize", &TextRenderer::fontSize)
      .Field("pixelsPerUnit", &TextRenderer::pixelsPerUnit)
      .Field("color", &TextRenderer::color)
      .Field("align", &TextRenderer::align)
      .Field("wrapWidth", &TextRenderer::wrapWidth)
      .Field("lineSpacing", &TextRenderer::lineSpacing)
      .Field("pivot", &TextRenderer::pivot);
}

}  // namespace engine
