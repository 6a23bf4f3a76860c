// The effect components scripts drive: Paint with its modes, settings and canvas operations.
// Paint.Mode names the modes (Paint.Mode.Erase); colours and points cross by value.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "src/effects/paint.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::Color;
using engine::Texture;
using engine::Vec2;
using engine::Vec3;
using TexturePtr = std::shared_ptr<Texture>;

// Puts the Paint component in front of scripts as one type with properties and methods.
// InstallEffects calls InstallPaint, which exposes the type, lets InstallPaintSettings add the
// properties to the same builder, then adds the canvas operations and the mode names. Numbers from
// scripts are checked on the way in: modes and canvas sides out of range raise an argument error,
// while drawStep and drawSpacing are clamped instead. No state is kept here between calls; it all
// lives in the component.
Paint::Mode CheckMode(int v) {
  // The range has to match the values listed under Paint.Mode: 4 becomes Pattern, while 5 and -1
  // throw before the cast can make a mode without a name. A new mode needs this bound and that
  // list changed together.
  if (v < 0 || v > 4) throw engine::LuaArgError("a paint mode is 0 to 4");
  return static_cast<Paint::Mode>(v);
}

// A canvas size from a script, before it becomes a render texture.
std::int32_t CheckSide(int v) {
  // The engine is asked for the upper bound on each call, so the check and the error text use the
  // same limit. A side of 1 passes; 0 and negative sides throw.
  if (v < 1 || v > engine::RenderTexture::MaxDimension())
    throw engine::LuaArgError("a canvas side is 1 to " +
                              std::to_string(engine::RenderTexture::MaxDimension()));
  return v;
}

// Adds the properties to a builder the caller owns. Setting mode here only stores the checked
// value in the field, whereas the SetMode method goes through the component's own SetMode.
void InstallPaintSettings(engine::LuaTypeBuilder<Paint>& t) {
  t.Property(
       "debugDraw", [](Paint* p) { return p->debugDraw; },
       [](Paint* p, bool v) { p->debugDraw = v; })
      .Property(
          "mode", [](Paint* p) { return static_cast<int>(p->mode); },
          [](Paint* p, int v) { p->mode = CheckMode(v); })
      .Property(
          "drawCamera", [](Paint* p) { return p->drawCamera.get(); },
          [](Paint* p, engine::Camera* c) { p->drawCamera = c; })
      .Property(
          "canvasWidth", [](Paint* p) { return p->canvasWidth; },
          [](Paint* p, int v) { p->canvasWidth = CheckSide(v); })
      .Property(
          "canvasHeight", [](Paint* p) { return p->canvasHeight; },
          [](Paint* p, int v) { p->canvasHeight = CheckSide(v); })
      .Property(
          "canvasSizeFollowClearTexture", [](Paint* p) { return p->canvasSizeFollowClearTexture; },
          [](Paint* p, bool v) { p->canvasSizeFollowClearTexture = v; })
      .Property(
          "brushTexture",
          [](lua_State* L) -> int { return Push(L, Arg<Paint*>(L, 1)->brushTexture); },
          [](lua_State* L) -> int {
            Arg<Paint*>(L, 1)->brushTexture = Arg<TexturePtr>(L, 2);
            return 0;
          },
          engine::LuaSig("Texture?"))
      .Property(
          "brushColor", [](Paint* p) { return p->brushColor; },
          [](Paint* p, Color c) { p->brushColor = c; })
      .Property(
          "brushScale", [](Paint* p) { return p->brushScale; },
          [](Paint* p, float v) { p->brushScale = v; })
      .Property(
          "drawStep", [](Paint* p) { return static_cast<std::int64_t>(p->drawStep); },
          [](Paint* p, std::int64_t v) {
            // Clamping happens in 64 bits, before the narrowing cast: -1 is stored as 0 instead of
            // wrapping to 4294967295, and 5000000000 is stored as 4294967295 instead of 705032704.
            p->drawStep = static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, UINT32_MAX));
          })
      .Property(
          "drawSpacing", [](Paint* p) { return static_cast<std::int64_t>(p->drawSpacing); },
          [](Paint* p, std::int64_t v) {
            // The lower bound is 1 here, so a script that assigns 0 or -3 gets a spacing of 1.
            p->drawSpacing = static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 1, UINT32_MAX));
          })
      .Property(
          "scratchTexture",
          [](lua_State* L) -> int { return Push(L, Arg<Paint*>(L, 1)->scratchTexture); },
          [](lua_State* L) -> int {
            Arg<Paint*>(L, 1)->scratchTexture = Arg<TexturePtr>(L, 2);
            return 0;
          },
          engine::LuaSig("Texture?"))
      .Property(
          "patternTextures",
          [](lua_State* L) -> int { return Push(L, Arg<Paint*>(L, 1)->patternTextures); },
          [](lua_State* L) -> int {
            // Assigning replaces the whole list; nothing is appended to the textures already
            // there.
            Arg<Paint*>(L, 1)->patternTextures = Arg<std::vector<TexturePtr>>(L, 2);
            return 0;
          },
          engine::LuaSig("Texture[]"))
      .Property(
          "randomizePatternTexures", [](Paint* p) { return p->randomizePatternTexures; },
          [](Paint* p, bool v) { p->randomizePatternTexures = v; })
      .Property(
          "startCanvasColor", [](Paint* p) { return p->startCanvasColor; },
          [](Paint* p, Color c) { p->startCanvasColor = c; })
      .Property(
          "startClearWithScratchTexture", [](Paint* p) { return p->startClearWithScratchTexture; },
          [](Paint* p, bool v) { p->startClearWithScratchTexture = v; })
      .Property(
          "sortingLayerName", [](Paint* p) { return p->sortingLayerName(); },
          [](Paint* p, std::string v) { p->SetSortingLayerName(std::move(v)); })
      .Property(
          "sortingOrder", [](Paint* p) { return p->sortingOrder(); },
          [](Paint* p, std::int32_t v) { p->SetSortingOrder(v); });
}

void InstallPaint(engine::LuaEnv& env) {
  auto t = env.ExposeType<Paint>("Paint");
  InstallPaintSettings(t);
  t.Method("SetMode", [](Paint* p, int m) { p->SetMode(CheckMode(m)); })
      .Method("Initialize", [](Paint* p) { p->Initialize(); })
      .Method("DrawLine", [](Paint* p, Vec3 world) { p->DrawLine(world); })
      .Method("DrawLineByScreenPosition", [](Paint* p, Vec2 s) { p->DrawLineByScreenPosition(s); })
      .Method("RenderTempToCanvas", [](Paint* p) { p->RenderTempToCanvas(); })
      // Clear(color?): without a colour, transparent white.
      .Method(
          "Clear",
          [](lua_State* L) -> int {
            Paint* p = Arg<Paint*>(L, 1);
            // An omitted argument and an explicit nil are treated alike, so Clear() and Clear(nil)
            // both take the overload without a colour.
            if (lua_isnoneornil(L, 2)) {
              p->Clear();
            } else {
              p->Clear(Arg<Color>(L, 2));
            }
            return 0;
          },
          engine::LuaSig("(color?: Color)"))
      .Method("ClearWithNewSize",
              [](Paint* p, int w, int h, Color c) {
                // Both sides are checked before the call is made, so a good width with a bad
                // height leaves the canvas as it was.
                p->ClearWithNewSize(CheckSide(w), CheckSide(h), c);
              })
      .Method(
          "ClearWithTexture",
          [](lua_State* L) -> int {
            // The signature lets the texture be nil, but the colour has no default and is read
            // from index 3 even then.
            Arg<Paint*>(L, 1)->ClearWithTexture(Arg<TexturePtr>(L, 2), Arg<Color>(L, 3));
            return 0;
          },
          engine::LuaSig("(texture?: Texture, color: Color)"))
      .Method(
          "GetCanvasRenderTexture",
          [](lua_State* L) -> int { return Push(L, Arg<Paint*>(L, 1)->GetCanvasRenderTexture()); },
          engine::LuaSig("() -> RenderTexture?"));
  // CheckMode casts these integers straight to the C++ enumeration and the mode property returns
  // them, so they must equal its values: assigning Paint.Mode.Erase passes 1 and reads back as 1.
  env.Expose("Paint.Mode")
      .Value("Color", std::int64_t{0})
      .Value("Erase", std::int64_t{1})
      .Value("Scratch", std::int64_t{2})
      .Value("ScratchCover", std::int64_t{3})
      .Value("Pattern", std::int64_t{4});
}

}  // namespace

void InstallEffects(engine::LuaEnv& env) {
  InstallPaint(env);
}

}  // namespace mossbay::script_api
