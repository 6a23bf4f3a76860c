// Rendering for scripts: cameras with their conversions and rays, sprite, mesh, line and text
// renderers, materials, meshes, render textures and sorting layers. Assets made here are owned
// by the handles scripts hold.
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::Camera;
using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::RenderTexture;
using engine::Vec3;
using S = std::string;

// Main and AllCameras find cameras; the properties and methods then work on the handle a script
// got. Here and in the other installers, a lambda with C++ parameters is bound as it stands, while
// one that takes a lua_State reads its arguments by index and carries a handwritten LuaSig.
// Nothing ties that text to the body, so a change to an argument or result has to be made in both.
void InstallCamera(engine::LuaEnv& env) {
  auto cam = env.ExposeType<Camera>("Camera");
  // These sit on the type itself, so scripts call them with a dot and no camera. AllCameras pushes
  // its list by hand and returns the number of Lua results.
  cam.Function("Main", [] { return Camera::Main(); })
      .Function(
          "AllCameras", [](lua_State* L) -> int { return Push(L, Camera::AllCameras()); },
          engine::LuaSig("() -> Camera[]"));
  // An entry with one lambda has no setter, so pixelRect and aspect are read-only. Most of the
  // others read and write the camera's public fields directly, and clearFlags is the one that
  // checks its value first. The culling mask crosses as a signed 32-bit number, so a mask with all
  // 32 bits set is -1.
  cam.Property(
         "orthographic", [](Camera* c) { return c->orthographic; },
         [](Camera* c, bool v) { c->orthographic = v; })
      .Property(
          "orthographicSize", [](Camera* c) { return c->orthographicSize; },
          [](Camera* c, float v) { c->orthographicSize = v; })
      .Property(
          "fieldOfView", [](Camera* c) { return c->fieldOfView; },
          [](Camera* c, float v) { c->fieldOfView = v; })
      .Property(
          "nearClip", [](Camera* c) { return c->nearClip; },
          [](Camera* c, float v) { c->nearClip = v; })
      .Property(
          "farClip", [](Camera* c) { return c->farClip; },
          [](Camera* c, float v) { c->farClip = v; })
      .Property(
          "depth", [](Camera* c) { return c->depth; }, [](Camera* c, float v) { c->depth = v; })
      .Property(
          "cullingMask", [](Camera* c) { return c->cullingMask; },
          [](Camera* c, std::int32_t v) { c->cullingMask = v; })
      .Property(
          "clearFlags", [](Camera* c) { return static_cast<int>(c->clearFlags); },
          [](Camera* c, int v) {
            // Scripts see the enum as a plain number. The test comes before the cast because
            // static_cast would let other numbers through: 2 is stored, while 3 raises an argument
            // error and leaves the old flags in place.
            if (v < 0 || v > 2) throw engine::LuaArgError("clearFlags must be 0, 1 or 2");
            c->clearFlags = static_cast<engine::ClearFlags>(v);
          })
      .Property(
          "backgroundColor", [](Camera* c) { return c->backgroundColor; },
          [](Camera* c, Color v) { c->backgroundColor = v; })
      .Property(
          "rect", [](Camera* c) { return c->rect; }, [](Camera* c, engine::Rect v) { c->rect = v; })
      .Property("pixelRect", [](Camera* c) { return c->pixelRect(); })
      .Property("aspect", [](Camera* c) { return c->aspect(); })
      .Property(
          "targetTexture",
          [](lua_State* L) -> int { return Push(L, Arg<Camera*>(L, 1)->targetTexture); },
          [](lua_State* L) -> int {
            // Slot 1 holds the camera and slot 2 the assigned value, which may be nil by the
            // signature. Returning 0 tells Lua that a setter leaves no results.
            Arg<Camera*>(L, 1)->targetTexture = Arg<std::shared_ptr<RenderTexture>>(L, 2);
            return 0;
          },
          engine::LuaSig("RenderTexture?"))
      .Method("Render", [](Camera* c) { c->Render(); })
      .Method("WorldToScreenPoint", [](Camera* c, Vec3 p) { return c->WorldToScreenPoint(p); })
      .Method("ScreenToWorldPoint", [](Camera* c, Vec3 p) { return c->ScreenToWorldPoint(p); })
      .Method("WorldToViewportPoint", [](Camera* c, Vec3 p) { return c->WorldToViewportPoint(p); })
      .Method("ViewportToWorldPoint", [](Camera* c, Vec3 p) { return c->ViewportToWorldPoint(p); })
      .Method("ScreenToViewportPoint",
              [](Camera* c, Vec3 p) { return c->ScreenToViewportPoint(p); })
      .Method("ViewportToScreenPoint",
              [](Camera* c, Vec3 p) { return c->ViewportToScreenPoint(p); })
      .Method("ScreenPointToRay", [](Camera* c, Vec3 p) { return c->ScreenPointToRay(p); })
      .Method("ViewportPointToRay", [](Camera* c, Vec3 p) { return c->ViewportPointToRay(p); });
}

// The material, sorting and bounds entries stand on Renderer alone, and the types after it add
// only what is their own, so a property of the base class belongs in the first block. Assets such
// as sprites, meshes and fonts go in as shared_ptr, and the question mark in their signatures
// marks that nil is accepted.
void InstallRenderers(engine::LuaEnv& env) {
  using engine::Renderer;
  // The sorting values are written through Set calls instead of fields, so the renderer takes part
  // in each change. bounds has no setter.
  env.ExposeType<Renderer>("Renderer")
      .Property(
          "material", [](lua_State* L) -> int { return Push(L, Arg<Renderer*>(L, 1)->material()); },
          [](lua_State* L) -> int {
            // The renderer gets a shared_ptr so that it can share ownership with the script's
            // handle. With a bare pointer, a material that only the script owned would be gone
            // once Lua collected that handle.
            Arg<Renderer*>(L, 1)->SetMaterial(Arg<std::shared_ptr<Material>>(L, 2));
            return 0;
          },
          engine::LuaSig("Material?"))
      .Property(
          "sortingLayerName", [](Renderer* r) { return r->sortingLayerName(); },
          [](Renderer* r, S name) { r->SetSortingLayerName(name); })
      .Property(
          "sortingOrder", [](Renderer* r) { return r->sortingOrder(); },
          [](Renderer* r, int order) { r->SetSortingOrder(order); })
      .Property("bounds", [](Renderer* r) { return r->bounds(); });
  using engine::SpriteRenderer;
  // Writes to a sprite renderer go through its Set calls, unlike LineRenderer and TextRenderer
  // below, where most properties are plain fields.
  env.ExposeType<SpriteRenderer>("SpriteRenderer")
      .Property(
          "sprite",
          [](lua_State* L) -> int { return Push(L, Arg<SpriteRenderer*>(L, 1)->sprite()); },
          [](lua_State* L) -> int {
            Arg<SpriteRenderer*>(L, 1)->SetSprite(Arg<std::shared_ptr<engine::Sprite>>(L, 2));
            return 0;
          },
          engine::LuaSig("Sprite?"))
      .Property(
          "color", [](SpriteRenderer* r) { return r->color(); },
          [](SpriteRenderer* r, Color c) { r->SetColor(c); })
      .Property(
          "flipX", [](SpriteRenderer* r) { return r->flipX(); },
          [](SpriteRenderer* r, bool v) { r->SetFlipX(v); })
      .Property(
          "flipY", [](SpriteRenderer* r) { return r->flipY(); },
          [](SpriteRenderer* r, bool v) { r->SetFlipY(v); });
  using engine::MeshRenderer;
  // Only the choice of mesh is made here; its contents are edited through the Mesh type. Two
  // renderers given the same handle are given the same Mesh object, so an edit to it concerns
  // both.
  env.ExposeType<MeshRenderer>("MeshRenderer")
      .Property(
          "mesh", [](lua_State* L) -> int { return Push(L, Arg<MeshRenderer*>(L, 1)->mesh()); },
          [](lua_State* L) -> int {
            Arg<MeshRenderer*>(L, 1)->SetMesh(Arg<std::shared_ptr<Mesh>>(L, 2));
            return 0;
          },
          engine::LuaSig("Mesh?"));
  using engine::LineRenderer;
  // SetPositions takes the whole list: its vector is filled for this one call and moved into the
  // renderer, so later edits to the script's table do nothing until the table is passed again.
  // positionCount has no setter. SetPosition hands its index on exactly as given, with no shift
  // between Lua's counting from 1 and C++'s counting from 0.
  env.ExposeType<LineRenderer>("LineRenderer")
      .Property("positionCount", [](LineRenderer* r) { return r->positionCount(); })
      .Method("SetPositions",
              [](LineRenderer* r, std::vector<Vec3> points) { r->SetPositions(std::move(points)); })
      .Method(
          "GetPositions",
          [](lua_State* L) -> int { return Push(L, Arg<LineRenderer*>(L, 1)->positions()); },
          engine::LuaSig("() -> Vec3[]"))
      .Method("SetPosition", [](LineRenderer* r, int i, Vec3 p) { r->SetPosition(i, p); })
      .Property(
          "startWidth", [](LineRenderer* r) { return r->startWidth; },
          [](LineRenderer* r, float v) { r->startWidth = v; })
      .Property(
          "endWidth", [](LineRenderer* r) { return r->endWidth; },
          [](LineRenderer* r, float v) { r->endWidth = v; })
      .Property(
          "startColor", [](LineRenderer* r) { return r->startColor; },
          [](LineRenderer* r, Color v) { r->startColor = v; })
      .Property(
          "endColor", [](LineRenderer* r) { return r->endColor; },
          [](LineRenderer* r, Color v) { r->endColor = v; })
      .Property(
          "useWorldSpace", [](LineRenderer* r) { return r->useWorldSpace; },
          [](LineRenderer* r, bool v) { r->useWorldSpace = v; })
      .Property(
          "loop", [](LineRenderer* r) { return r->loop; },
          [](LineRenderer* r, bool v) { r->loop = v; });
  using engine::TextRenderer;
  // Text, font, size, color, alignment and wrap width are plain fields. lineCount is not: each
  // read calls layout() and takes the count from its result, so a script that needs it repeatedly
  // does better to keep it in a local.
  env.ExposeType<TextRenderer>("TextRenderer")
      .Property(
          "text", [](TextRenderer* r) { return r->text; },
          [](TextRenderer* r, S text) { r->text = std::move(text); })
      .Property(
          "font", [](lua_State* L) -> int { return Push(L, Arg<TextRenderer*>(L, 1)->font); },
          [](lua_State* L) -> int {
            Arg<TextRenderer*>(L, 1)->font = Arg<std::shared_ptr<engine::Font>>(L, 2);
            return 0;
          },
          engine::LuaSig("Asset?"))
      .Property(
          "fontSize", [](TextRenderer* r) { return r->fontSize; },
          [](TextRenderer* r, int v) { r->fontSize = v; })
      .Property(
          "color", [](TextRenderer* r) { return r->color; },
          [](TextRenderer* r, Color c) { r->color = c; })
      .Property(
          "align", [](TextRenderer* r) { return static_cast<int>(r->align); },
          [](TextRenderer* r, int v) {
            // Both -1 and 3 are refused before the cast, so align keeps its former value and
            // cannot get a number outside 0 to 2 by this path.
            if (v < 0 || v > 2) throw engine::LuaArgError("align must be 0, 1 or 2");
            r->align = static_cast<engine::TextAlign>(v);
          })
      .Property(
          "wrapWidth", [](TextRenderer* r) { return r->wrapWidth; },
          [](TextRenderer* r, float v) { r->wrapWidth = v; })
      .Property("lineCount", [](TextRenderer* r) { return r->layout().lineCount; });
}

// Shader properties are reached by name, with one Set and Get pair for each of float, color and
// vector, and the script picks the pair that fits. mainTexture takes an engine::Texture, while
// SetTexture also accepts a render texture. SetTexture has no Get counterpart here.
void InstallMaterial(engine::LuaEnv& env) {
  auto mat = env.ExposeType<Material>("Material");
  // Each call makes a separate material, even for the same shader name. The pushed handle is its
  // first owner, and a renderer that is given the material can become another.
  mat.Function(
      "Create",
      [](lua_State* L) -> int { return Push(L, std::make_shared<Material>(Arg<S>(L, 1))); },
      engine::LuaSig("(shader: string) -> Material"));
  // Assigning shader changes the existing object through SetShader, so renderers that hold this
  // material are affected without being given a new one.
  mat.Property(
         "shader", [](Material* m) { return m->shader(); },
         [](Material* m, S shader) { m->SetShader(std::move(shader)); })
      .Property(
          "renderQueue", [](Material* m) { return m->renderQueue(); },
          [](Material* m, int q) { m->SetRenderQueue(q); })
      .Property(
          "color", [](Material* m) { return m->color(); },
          [](Material* m, Color c) { m->SetMainColor(c); })
      .Property(
          "mainTexture",
          [](lua_State* L) -> int { return Push(L, Arg<Material*>(L, 1)->mainTexture()); },
          [](lua_State* L) -> int {
            Arg<Material*>(L, 1)->SetMainTexture(Arg<std::shared_ptr<engine::Texture>>(L, 2));
            return 0;
          },
          engine::LuaSig("Texture?"))
      .Method("HasProperty", [](Material* m, S name) { return m->HasProperty(name); })
      .Method("SetFloat", [](Material* m, S name, float v) { m->SetFloat(name, v); })
      .Method("GetFloat", [](Material* m, S name) { return m->GetFloat(name); })
      .Method("SetColor", [](Material* m, S name, Color v) { m->SetColor(name, v); })
      .Method("GetColor", [](Material* m, S name) { return m->GetColor(name); })
      .Method("SetVector", [](Material* m, S name, engine::Vec4 v) { m->SetVector(name, v); })
      .Method("GetVector", [](Material* m, S name) { return m->GetVector(name); })
      // A texture or a render texture.
      .Method(
          "SetTexture",
          [](lua_State* L) -> int {
            Material* m = Arg<Material*>(L, 1);
            const S name = Arg<S>(L, 2);
            // The argument is read as a general engine::Object because no single parameter type
            // here covers both accepted kinds. The casts below then find out what it really is.
            std::shared_ptr<engine::Object> obj = engine::lua_detail::ToKeptObject(L, 3);
            // The render texture is tried first, so an object that passed both casts would be set
            // as a render texture.
            if (auto rt = std::dynamic_pointer_cast<RenderTexture>(obj)) {
              m->SetTexture(name, rt);
            } else if (auto tex = std::dynamic_pointer_cast<engine::Texture>(obj); tex || !obj) {
              // Reached by a plain texture and also by nil. For nil both casts give null, but !obj
              // is true, so an empty texture pointer is stored under the name and no error is
              // raised.
              m->SetTexture(name, tex);
            } else {
              // Left for an object of some other type, such as a mesh: obj is set and both casts
              // are null. Nothing was written to the material before this point.
              throw engine::LuaArgError("SetTexture takes a texture or a render texture");
            }
            return 0;
          },
          engine::LuaSig("(name: string, texture?: Texture|RenderTexture)"));
}

// Lists cross as a whole: a setter receives a vector built for that call, so editing a script's
// table afterwards has no effect on the mesh until the table is assigned again. Vertices are
// assigned before triangles because of the range rule noted below: with three vertices, 0, 1, 2 is
// in range and 3 is not.
void InstallMesh(engine::LuaEnv& env) {
  auto mesh = env.ExposeType<Mesh>("Mesh");
  // The mesh starts default-constructed and takes no arguments; scripts fill it through the
  // properties below.
  mesh.Function(
      "Create", [](lua_State* L) -> int { return Push(L, std::make_shared<Mesh>()); },
      engine::LuaSig("() -> Mesh"));
  // vertexCount is derived from the vertex list, so it is 4 after four points are set and cannot
  // be assigned. No setter here calls RecalculateBounds or RecalculateNormals, which are separate
  // methods for scripts to call. The triangles property gives no result back, while the
  // SetTriangles method also takes a submesh number and passes on what the mesh returns.
  mesh.Property(
          "vertices", [](lua_State* L) -> int { return Push(L, Arg<Mesh*>(L, 1)->vertices()); },
          [](Mesh* m, std::vector<Vec3> v) { m->SetVertices(std::move(v)); },
          engine::LuaSig("Vec3[]"))
      .Property(
          "uv", [](lua_State* L) -> int { return Push(L, Arg<Mesh*>(L, 1)->uv()); },
          [](Mesh* m, std::vector<engine::Vec2> v) { m->SetUv(std::move(v)); },
          engine::LuaSig("Vec2[]"))
      .Property(
          "colors", [](lua_State* L) -> int { return Push(L, Arg<Mesh*>(L, 1)->colors()); },
          [](Mesh* m, std::vector<Color> v) { m->SetColors(std::move(v)); },
          engine::LuaSig("Color[]"))
      // Indices are 0-based; a list with an index out of range is refused (logged).
      .Property(
          "triangles", [](lua_State* L) -> int { return Push(L, Arg<Mesh*>(L, 1)->triangles()); },
          [](Mesh* m, std::vector<int> v) { m->SetTriangles(v); }, engine::LuaSig("integer[]"))
      .Property("bounds", [](Mesh* m) { return m->bounds(); })
      .Property("vertexCount", [](Mesh* m) { return static_cast<int>(m->vertices().size()); })
      .Method("SetTriangles",
              [](Mesh* m, std::vector<int> v, int sub) { return m->SetTriangles(v, sub); })
      .Method("RecalculateBounds", [](Mesh* m) { m->RecalculateBounds(); })
      .Method("RecalculateNormals", [](Mesh* m) { m->RecalculateNormals(); })
      .Method("Clear", [](Mesh* m) { m->Clear(); });
}

// Create gives a script a texture to keep, while GetTemporary is paired with ReleaseTemporary. By
// their signatures both may return nil, so scripts test the result. SetActive, Active and
// ReadPixels work on one shared setting, the active target, and not on an instance.
void InstallRenderTexture(engine::LuaEnv& env) {
  auto rt = env.ExposeType<RenderTexture>("RenderTexture");
  rt.Function(
        "Create",
        [](lua_State* L) -> int {
          // Create(256, 128) asks for 24 depth bits, and Create(256, 128, 0) for none.
          return Push(L, RenderTexture::Create(Arg<int>(L, 1), Arg<int>(L, 2), Opt<int>(L, 3, 24)));
        },
        engine::LuaSig("(width: integer, height: integer, depthBits?: integer) -> RenderTexture?"))
      .Function(
          "GetTemporary",
          [](lua_State* L) -> int {
            // The default depth repeats the one in Create. Keep the two equal, or replacing one
            // call with the other would change the depth a script gets.
            return Push(
                L, RenderTexture::GetTemporary(Arg<int>(L, 1), Arg<int>(L, 2), Opt<int>(L, 3, 24)));
          },
          engine::LuaSig(
              "(width: integer, height: integer, depthBits?: integer) -> RenderTexture?"))
      .Function(
          "ReleaseTemporary",
          [](lua_State* L) -> int {
            // The script's own variable is not cleared by this call and still refers to the
            // texture, so the script has to stop using it itself.
            RenderTexture::ReleaseTemporary(Arg<std::shared_ptr<RenderTexture>>(L, 1));
            return 0;
          },
          engine::LuaSig("(texture?: RenderTexture)"))
      .Function(
          "SetActive",
          [](lua_State* L) -> int {
            // By the signature nil is accepted and arrives as a null pointer. A script that
            // switches the target for a short while reads Active first and sets that value again
            // afterwards.
            RenderTexture::SetActive(Arg<RenderTexture*>(L, 1));
            return 0;
          },
          engine::LuaSig("(texture?: RenderTexture)"))
      .Function("Active", [] { return RenderTexture::Active(); })
      // ReadPixels(texture, rect, destX?, destY?): from the active target into the texture.
      .Function(
          "ReadPixels",
          [](lua_State* L) -> int {
            auto* tex = Arg<engine::Texture*>(L, 1);
            // The pointer is turned into a reference in the call below, which a null pointer must
            // never be.
            if (!tex) throw engine::LuaArgError("ReadPixels needs a texture");
            // The source is whatever target is active now, so SetActive comes before this call.
            // The destination corner defaults to 0, 0, and giving only destX leaves destY at 0.
            // The boolean result is passed on to the script.
            return Push(L, RenderTexture::ReadPixels(*tex, Arg<engine::Rect>(L, 2),
                                                     Opt<int>(L, 3, 0), Opt<int>(L, 4, 0)));
          },
          engine::LuaSig(
              "(texture: Texture, source: Rect, destX?: integer, destY?: integer) -> boolean"));
  // Both sizes are read-only. A script that needs other dimensions makes a new texture.
  rt.Property("width", [](RenderTexture* r) {
      return r->width();
    }).Property("height", [](RenderTexture* r) { return r->height(); });
  // This is a plain table and not a type, because its functions act on static state and there is
  // no object to hold. Define takes the whole list of names in one call.
  env.Expose("SortingLayers")
      .Function("Define", [](std::vector<S> names) { engine::SortingLayers::Define(names); })
      .Function(
          "Names", [](lua_State* L) -> int { return Push(L, engine::SortingLayers::Names()); },
          engine::LuaSig("() -> string[]"))
      .Function("OrderOf", [](S name) { return engine::SortingLayers::OrderOf(name); });
}

}  // namespace

// Camera and renderer accessors deal in materials, meshes and render textures that are exposed by
// later calls. The accessors run only when a script uses them, after this function has installed
// the lot.
void InstallRender(engine::LuaEnv& env) {
  InstallCamera(env);
  InstallRenderers(env);
  InstallMaterial(env);
  InstallMesh(env);
  InstallRenderTexture(env);
}

}  // namespace mossbay::script_api
