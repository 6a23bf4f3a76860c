// Assets for scripts: text assets, textures and sprites, and the loads that answer them. An
// asset handle owns its asset, so a loaded asset lives while a script holds it.
//
// Loads take an optional type name ("TextAsset", "Texture", "Sprite", or any registered type);
// without one any asset at the path answers.
#include <algorithm>
#include <cstdint>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/core/asset.h"
#include "engine/core/type_registry.h"
#include "src/content/bundles/resources_manager.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using S = std::string;
using Loaded = std::shared_ptr<engine::Object>;

// Turns the optional type name at argument i into the type a load should filter by. A name that
// cannot be resolved raises a script error that quotes it, so a misspelt type is not mistaken for
// a missing asset.
std::type_index TypeArg(lua_State* L, int i) {
  // Object is the widest filter, which is how a load without a type name accepts whatever it
  // finds.
  if (lua_isnoneornil(L, i)) return typeid(engine::Object);
  const S name = Arg<S>(L, i);
  // Answered ahead of the registry, so this name works whatever the registry holds under it. Other
  // names, "Sprite" among them, go through the lookup below.
  if (name == "Texture") return typeid(engine::Texture);
  if (const engine::TypeDesc* desc = engine::Types::Find(name)) return desc->type;
  throw engine::LuaArgError("unknown asset type '" + name + "'");
}

// Load(path, typeName?) through `load`.
template <class F>
engine::LuaNative Loader(F load) {
  // The callable is captured by value because the returned function outlives this call. Whatever
  // pointer type it answers with is converted to a shared Object handle before the push, so one
  // wrapper fits all the two-argument loads. It takes the type first, although scripts give the
  // path first.
  return [load](lua_State* L) -> int {
    const S path = Arg<S>(L, 1);
    return Push(L, Loaded(load(TypeArg(L, 2), path)));
  };
}

// Exposes the asset types themselves. Their properties are read-only here; the two Create
// functions are where scripts make assets of their own.
void InstallAssetTypes(engine::LuaEnv& env) {
  env.ExposeType<engine::Asset>("Asset").Property("path",
                                                  [](engine::Asset* a) { return a->path(); });
  env.ExposeType<engine::TextAsset>("TextAsset")
      .Property("text", [](engine::TextAsset* t) { return t->text(); })
      .Property("bytes", [](engine::TextAsset* t) { return t->bytes(); });
  auto texture = env.ExposeType<engine::Texture>("Texture");
  // Create(width, height, fill?): nil (logged) past the size bound.
  texture.Function(
      "Create",
      [](lua_State* L) -> int {
        auto made = engine::Texture::Create(Arg<int>(L, 1), Arg<int>(L, 2));
        // A refused size leaves made null, and it is then pushed as it is. Without a fill colour
        // the pixels stay as Texture::Create left them.
        if (made && !lua_isnoneornil(L, 3)) {
          const engine::Color c = Arg<engine::Color>(L, 3);
          auto byte = [](float v) {
            // Clamping comes first, since converting a float beyond the byte range is undefined.
            // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1 gives
            // 255.5, cut to 255.
            return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
          };
          // The width is widened before the multiplication so the pixel count is not worked out in
          // int.
          made->SetPixels(std::vector<engine::Color32>(
              static_cast<std::size_t>(made->width()) * made->height(),
              engine::Color32{byte(c.r), byte(c.g), byte(c.b), byte(c.a)}));
        }
        return Push(L, made);
      },
      engine::LuaSig("(width: integer, height: integer, fill?: Color) -> Texture?"));
  texture.Property("width", [](engine::Texture* t) { return t->width(); })
      .Property("height", [](engine::Texture* t) { return t->height(); })
      .Method("GetPixel", [](engine::Texture* t, int x, int y) {
        // The reverse of the fill conversion, in steps of 1/255. A channel filled with 0.5 was
        // stored as 128 and reads back as about 0.502.
        const engine::Color32 c = t->GetPixel(x, y);
        return engine::Color{c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
      });
  auto sprite = env.ExposeType<engine::Sprite>("Sprite");
  // Create(texture, pixelsPerUnit?): the whole texture, pivot in the middle.
  sprite.Function(
      "Create",
      [](lua_State* L) -> int {
        auto tex = Arg<std::shared_ptr<engine::Texture>>(L, 1);
        // The texture's size is read below, so a null handle has to stop here.
        if (!tex) throw engine::LuaArgError("Sprite.Create needs a texture");
        const float ppu = Opt<float>(L, 2, 100.f);
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // numbers; a plain test for <= 0 would let NaN through.
        if (!(ppu > 0.f)) throw engine::LuaArgError("pixelsPerUnit must be above 0");
        auto made = std::make_shared<engine::Sprite>();
        // The rectangle is in texture pixels, so a 64 by 32 texture gives {0, 0, 64, 32}. It must
        // be filled in before the move below, which leaves tex empty.
        made->rect =
            engine::Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
        made->pixelsPerUnit = ppu;
        made->texture = std::move(tex);
        return Push(L, made);
      },
      engine::LuaSig("(texture: Texture, pixelsPerUnit?: number) -> Sprite"));
  sprite
      .Property(
          "texture",
          [](lua_State* L) -> int {
            // A null sprite answers with a null texture instead of being dereferenced. The pointer
            // is copied, so the script's handle shares ownership and the texture can outlive the
            // sprite.
            auto* s = Arg<engine::Sprite*>(L, 1);
            return Push(L, std::shared_ptr<engine::Texture>(s ? s->texture : nullptr));
          },
          engine::LuaSig("Texture?"))
      .Property("rect", [](engine::Sprite* s) { return s->rect; })
      .Property("pivot", [](engine::Sprite* s) { return s->pivot; })
      .Property("pixelsPerUnit", [](engine::Sprite* s) { return s->pixelsPerUnit; })
      .Property("border", [](engine::Sprite* s) { return s->border; });
}

// Two tables of loads: Resources asks the engine directly, while ResourcesManager offers several
// routes through the content layer. Apart from ResourcesManager.Load, they go through Loader and
// so share its argument handling and errors.
void InstallLoads(engine::LuaEnv& env) {
  env.Expose("Resources")
      .Function("Load", Loader([](std::type_index type, const S& path) {
                  return engine::Resources::Load(path, type);
                }),
                engine::LuaSig("(path: string, typeName?: string) -> Object?"));
  using R = ResourcesManager;
  env.Expose("ResourcesManager")
      // Load(path, typeName?, isMainApp?)
      .Function(
          "Load",
          [](lua_State* L) -> int {
            // Written out by hand because Loader has no place for a third argument. A missing
            // isMainApp counts as false.
            return Push(L, R::Load(TypeArg(L, 2), Arg<S>(L, 1), Opt<bool>(L, 3, false)));
          },
          engine::LuaSig("(path: string, typeName?: string, isMainApp?: boolean) -> Object?"))
      .Function("LoadByRelativePath", Loader([](std::type_index type, const S& path) {
                  return R::LoadByRelativePath(type, path);
                }),
                engine::LuaSig("(path: string, typeName?: string) -> Object?"))
      .Function("LoadMainAppResource", Loader([](std::type_index type, const S& path) {
                  return R::LoadMainAppResource(type, path);
                }),
                engine::LuaSig("(path: string, typeName?: string) -> Object?"))
      .Function("LoadContainerResource", Loader([](std::type_index type, const S& path) {
                  return R::LoadContainerResource(type, path);
                }),
                engine::LuaSig("(path: string, typeName?: string) -> Object?"))
      .Function("LoadResources", Loader([](std::type_index type, const S& path) {
                  return R::LoadResources(type, path);
                }),
                engine::LuaSig("(path: string, typeName?: string) -> Object?"));
}

}  // namespace

// The entry point for this group: first the types that describe the handles, then the loads that
// return them.
void InstallAssets(engine::LuaEnv& env) {
  InstallAssetTypes(env);
  InstallLoads(env);
}

}  // namespace mossbay::script_api
