// The UI parts scripts reach: DynamicAsset (the run-time texture on an image, raw image or
// sprite renderer). Rectangles and points cross by value.
#include <memory>
#include <string>

#include "src/content/textures/dynamic_asset.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using S = std::string;

void InstallDynamicAsset(engine::LuaEnv& env) {
  using A = DynamicAsset;
  using DataPtr = std::shared_ptr<DynamicAssetData>;
  env.ExposeType<A>("DynamicAsset")
      .Property(
          "dynamicAssetData",
          [](lua_State* L) -> int { return Push(L, Arg<A*>(L, 1)->dynamicAssetData()); },
          [](lua_State* L) -> int {
            Arg<A*>(L, 1)->SetDynamicAssetData(Arg<DataPtr>(L, 2));
            return 0;
          },
          engine::LuaSig("DynamicAssetData?"))
      .Property(
          "spriteName", [](A* a) { return a->spriteName(); },
          [](A* a, S v) { a->SetSpriteName(v); })
      .Property(
          "targetPath", [](A* a) { return a->targetPath; },
          [](A* a, S v) { a->targetPath = std::move(v); })
      .Property("currentPath", [](A* a) { return a->currentPath; })
      .Property(
          "autoLoad", [](A* a) { return a->autoLoad; }, [](A* a, bool v) { a->autoLoad = v; })
      .Property(
          "textureWriteEnable", [](A* a) { return a->textureWriteEnable; },
          [](A* a, bool v) { a->textureWriteEnable = v; })
      .Property(
          "materialIndex", [](A* a) { return a->materialIndex; },
          [](A* a, std::int32_t v) { a->materialIndex = v; })
      .Property(
          "isForceNoUpdate", [](A* a) { return a->isForceNoUpdate; },
          [](A* a, bool v) { a->isForceNoUpdate = v; })
      .Property(
          "isAutoNativeSize", [](A* a) { return a->isAutoNativeSize; },
          [](A* a, bool v) { a->isAutoNativeSize = v; })
      .Property(
          "isForPreView", [](A* a) { return a->isForPreView; },
          [](A* a, bool v) { a->isForPreView = v; })
      .Property(
          "nameId", [](A* a) { return a->nameId; }, [](A* a, S v) { a->nameId = std::move(v); })
      .Property("rect", [](A* a) { return a->rect(); })
      .Property("pivot", [](A* a) { return a->pivot(); })
      .Property("offset", [](A* a) { return a->offset(); })
      .Property(
          "mainTexture", [](lua_State* L) -> int { return Push(L, Arg<A*>(L, 1)->mainTexture()); },
          engine::LuaSig("Texture?"))
      .Method("LoadTexture", [](A* a, bool force) { a->LoadTexture(force); })
      .Method(
          "CreateSprite",
          [](lua_State* L) -> int {
            return Push(L, Arg<A*>(L, 1)->CreateSprite(Opt<bool>(L, 2, false)));
          },
          engine::LuaSig("(forceReload?: boolean) -> Sprite?"))
      .Method("LoadImage", [](A* a, bool asset, bool path, bool force) {
        a->LoadImage(asset && a->assetData, path && !a->targetPath.empty(), force);
      });
}

}  // namespace

void InstallUiParts(engine::LuaEnv& env) {
  InstallDynamicAsset(env);
}

}  // namespace mossbay::script_api
