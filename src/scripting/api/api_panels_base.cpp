// The pop-up panels as scripts reach them: the panel base's callbacks and controls, the
// claim-coins offer and its manager. Serialized fields (the buttons and texts of a template)
// come from the type registry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/texture.h"
#include "engine/core/transform.h"
#include "engine/lua/lua_function.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "src/panels/base/base_panel.h"
#include "src/panels/base/claim_coin_manager.h"
#include "src/panels/base/claim_coin_script.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using TexturePtr = std::shared_ptr<engine::Texture>;

// A callback member as a property: reading answers whether one is set, writing takes a Lua
// function or nil.
template <class T, class Sig>
void CallbackProperty(engine::LuaTypeBuilder<T>& b, const char* name, std::function<Sig> T::*slot,
                      const char* sig) {
  b.Property(
      name,
      [slot](lua_State* L) -> int {
        lua_pushboolean(L, static_cast<bool>(Arg<T*>(L, 1)->*slot));
        return 1;
      },
      [slot](lua_State* L) -> int {
        Arg<T*>(L, 1)->*slot = CallbackArg<Sig>(L, 2);
        return 0;
      },
      engine::LuaSig(sig));
}

void InstallBasePanel(engine::LuaEnv& env) {
  using P = BasePanel;
  auto b = env.ExposeType<P>("BasePanel");
  CallbackProperty<P, void()>(b, "OnOpened", &P::OnOpened, "fun()?");
  CallbackProperty<P, void()>(b, "OnClosed", &P::OnClosed, "fun()?");
  b.Property(
       "mOrigin", [](P* p) { return p->mOrigin.get(); },
       [](P* p, engine::Transform* t) { p->mOrigin = t; })
      .Property("mRectTransform", [](P* p) { return p->mRectTransform(); })
      .Property("mAudioSource", [](P* p) { return p->mAudioSource(); })
      .Method("Open", [](P* p, engine::Transform* target) { p->StartRoutine(p->Open(target)); })
      .Method(
          "Close",
          [](lua_State* L) -> int {
            P* p = Arg<P*>(L, 1);
            if (!p->isClosing()) p->StartRoutine(p->Close(Opt<engine::Transform*>(L, 2, nullptr)));
            return 0;
          },
          engine::LuaSig("(target?: Transform)"))
      .Method("ChangeMask",
              [](P* p, bool isOpen, bool isShowLoading) { p->ChangeMask(isOpen, isShowLoading); })
      .Method("PlaySound", [](P* p, std::string clipName) { p->PlaySound(clipName); });
}

void InstallClaimCoin(engine::LuaEnv& env) {
  using C = ClaimCoinScript;
  auto b = env.ExposeType<C>("ClaimCoinScript");
  b.Value("mClaimCoin", engine::LuaValue(C::mClaimCoin));
  CallbackProperty<C, void(std::int32_t)>(b, "OnVideoPlayed", &C::OnVideoPlayed,
                                          "fun(rewarded: integer)?");
  CallbackProperty<C, void()>(b, "OnStartPlayGetFreeRewardVideo", &C::OnStartPlayGetFreeRewardVideo,
                              "fun()?");
  b.Property(
       "getBtnAnim", [](lua_State* L) -> int { return Push(L, Arg<C*>(L, 1)->getBtnAnim); },
       engine::LuaSig("Tween?"))
      .Method(
          "Show",
          [](lua_State* L) -> int {
            C* c = Arg<C*>(L, 1);
            c->Show(Opt<TexturePtr>(L, 2, nullptr), CallbackArg<void(std::int32_t)>(L, 3),
                    Opt<std::int32_t>(L, 4, 0), Opt<engine::Transform*>(L, 5, nullptr));
            return 0;
          },
          engine::LuaSig("(coinTex?: Texture, onVideoPlayed?: fun(rewarded: integer), count?: "
                         "integer, tran?: Transform)"));

  env.Expose("ClaimCoinManager")
      .Function(
          "Show",
          [](lua_State* L) -> int {
            return Push(L, ClaimCoinManager::Show(
                               Opt<bool>(L, 1, true), Opt<TexturePtr>(L, 2, nullptr),
                               Opt<std::int32_t>(L, 3, 0), CallbackArg<void(std::int32_t)>(L, 4),
                               Opt<engine::Canvas*>(L, 5, nullptr),
                               Opt<engine::Transform*>(L, 6, nullptr)));
          },
          engine::LuaSig("(isLandscape: boolean, coinTex?: Texture, coinCount?: integer, "
                         "onVideoPlayed?: fun(rewarded: integer), renderCanvas?: Canvas, tran?: "
                         "Transform) -> ClaimCoinScript?"));
}

}  // namespace

void InstallPanelsBase(engine::LuaEnv& env) {
  InstallBasePanel(env);
  InstallClaimCoin(env);
}

}  // namespace mossbay::script_api
