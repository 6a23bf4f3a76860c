// The skeleton dress-up parts scripts reach: the attachment replacement components, the cloth
// painter, and ORVEL.Extensions.ChangeSkin. Stencil compare functions cross as their numbers
// (8: always).
#include <memory>
#include <string>
#include <vector>

#include "src/effects/rig_attachment_change.h"
#include "src/effects/rig_attachment_change2.h"
#include "src/effects/rig_cloth_render.h"
#include "src/foundation/extensions/skin_helpers.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::SkeletonAnimation;
using S = std::string;
using Names = std::vector<S>;
using Sprites = std::vector<std::shared_ptr<engine::Sprite>>;
using TexturePtr = std::shared_ptr<engine::Texture>;

// Reads an optional compare function from stack position i. If it is left out, the result is
// Always, which is also the upper limit of the accepted range: 3 passes, while -1 and 9 raise a
// Lua error.
engine::StencilCompare MaskArg(lua_State* L, int i) {
  const int v = Opt<int>(L, i, static_cast<int>(engine::StencilCompare::Always));
  // The check has to precede the cast, which would accept a number that has no enumerator.
  if (v < 0 || v > static_cast<int>(engine::StencilCompare::Always))
    throw engine::LuaArgError("a stencil compare function is 0 to 8");
  return static_cast<engine::StencilCompare>(v);
}

void InstallRigAttachmentChange(engine::LuaEnv& env) {
  using C = RigAttachmentChange;
  // ChangeTexture takes the raw Lua state because one script name covers two C++ overloads, and
  // the choice depends on the type of an argument.
  env.ExposeType<C>("RigAttachmentChange")
      .Method(
          "ChangeTexture",
          [](lua_State* L) -> int {
            C* c = Arg<C*>(L, 1);
            auto* sk = Arg<SkeletonAnimation*>(L, 2);
            auto* rd = Arg<engine::Renderer*>(L, 3);
            // A table in the slot name position selects the list form, with names and sprites both
            // given as lists; otherwise one name goes with one texture. The positions are fixed,
            // so a script that has no skeleton or renderer to give must still pass nil in its
            // place.
            if (lua_istable(L, 4)) {
              c->ChangeTexture(sk, rd, Arg<Names>(L, 4), Arg<Sprites>(L, 5));
            } else {
              c->ChangeTexture(sk, rd, Arg<S>(L, 4), Arg<TexturePtr>(L, 5));
            }
            return 0;
          },
          engine::LuaSig("(sk?: SkeletonAnimation, rd?: Renderer, slotName: string|string[], "
                         "texture?: Texture|Sprite[])"))
      .Method("UpdateRenderQuene", [](C* c, int queue) { c->UpdateRenderQuene(queue); });
}

void InstallRigAttachmentChange2(engine::LuaEnv& env) {
  using C = RigAttachmentChange2;
  env.ExposeType<C>("RigAttachmentChange2")
      .Method(
          "ChangeTexture",
          [](lua_State* L) -> int {
            C* c = Arg<C*>(L, 1);
            auto* sk = Arg<SkeletonAnimation*>(L, 2);
            // The list form uses only the names and sprites and ignores further arguments. The
            // single form fills in what is left out: ChangeTexture(sk, "hat", tex) runs with
            // compare function 8, slot index 0 and isUsePMA false.
            if (lua_istable(L, 3)) {
              c->ChangeTexture(sk, Arg<Names>(L, 3), Arg<Sprites>(L, 4));
            } else {
              c->ChangeTexture(sk, Arg<S>(L, 3), Arg<TexturePtr>(L, 4), MaskArg(L, 5),
                               Opt<int>(L, 6, 0), Opt<bool>(L, 7, false));
            }
            return 0;
          },
          engine::LuaSig("(sk?: SkeletonAnimation, slotName: string|string[], texture?: "
                         "Texture|Sprite[], maskFunction?: integer, slotIndex?: integer, "
                         "isUsePMA?: boolean)"))
      .Method(
          "ChangeTexture2",
          [](lua_State* L) -> int {
            // This variant has one form only, so no type test is needed. The compare function and
            // slot index default as in ChangeTexture, to 8 and 0.
            Arg<C*>(L, 1)->ChangeTexture2(Arg<SkeletonAnimation*>(L, 2), Arg<S>(L, 3),
                                          Arg<std::shared_ptr<DynamicAssetData>>(L, 4),
                                          MaskArg(L, 5), Opt<int>(L, 6, 0));
            return 0;
          },
          engine::LuaSig("(sk?: SkeletonAnimation, slotName: string, data?: DynamicAssetData, "
                         "maskFunction?: integer, slotIndex?: integer)"))
      .Method("ChangeSkin", [](C* c, SkeletonAnimation* sk, S skin, bool keepChanged, bool linked) {
        c->ChangeSkin(sk, skin, keepChanged, linked);
      });
}

void InstallRigClothRender(engine::LuaEnv& env) {
  using C = RigClothRender;
  env.ExposeType<C>("RigClothRender")
      .Method(
          "ChangeTexture",
          [](lua_State* L) -> int {
            C* c = Arg<C*>(L, 1);
            // The type of the first argument after the component picks the form.
            // ChangeTexture("sleeve", tex) takes the short one, while ChangeTexture(nil, nil,
            // "sleeve", tex) takes the long one, as nil is not a string. Testing lua_type is
            // stricter than lua_isstring, which also accepts numbers.
            if (lua_type(L, 2) == LUA_TSTRING) {
              c->ChangeTexture(Arg<S>(L, 2), Arg<TexturePtr>(L, 3));
            } else {
              c->ChangeTexture(Arg<SkeletonAnimation*>(L, 2), Arg<engine::Renderer*>(L, 3),
                               Arg<S>(L, 4), Arg<TexturePtr>(L, 5));
            }
            return 0;
          },
          engine::LuaSig("(skOrSlotName?: SkeletonAnimation|string, rdOrTexture?: "
                         "Renderer|Texture, slotName?: string, texture?: Texture)"))
      .Method("UnloadAssetWithCloth", [](C* c) { c->UnloadAssetWithCloth(); })
      .Property("isAwake", [](C* c) { return c->isAwake(); });
}

void InstallSkinHelper(engine::LuaEnv& env) {
  // A plain function, not a method: scripts call it with a dot and pass the skeleton animation as
  // the first argument.
  env.Expose("ORVEL.Extensions").Function("ChangeSkin", [](SkeletonAnimation* sk, S skin) {
    return CorvanaMain::SkinHelpers::ChangeSkin(sk, skin);
  });
}

}  // namespace

// Entry point for these bindings; each helper registers its own type or function on the
// environment passed in.
void InstallSkeletonParts(engine::LuaEnv& env) {
  InstallRigAttachmentChange(env);
  InstallRigAttachmentChange2(env);
  InstallRigClothRender(env);
  InstallSkinHelper(env);
}

}  // namespace mossbay::script_api
