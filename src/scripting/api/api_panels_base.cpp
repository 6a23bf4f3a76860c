// The pop-up panels as scripts reach them: the panel base's callbacks and controls, the
// claim-coins offer, the settings page with their managers, and the rating button. Serialized
// fields (the buttons and texts of a template) come from the type registry.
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
#include "src/panels/base/five_star_rate_script.h"
#include "src/panels/base/game_setting_manager.h"
#include "src/panels/base/game_setting_panel_script.h"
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
  // The member pointer is captured by value, because the two lambdas run whenever a script touches
  // the property, long after this function has returned.
  b.Property(
      name,
      [slot](lua_State* L) -> int {
        // A std::function cannot be turned back into the Lua function it came from, so the getter
        // answers with a boolean. A script that wants to restore a callback later must keep its
        // own reference to it.
        lua_pushboolean(L, static_cast<bool>(Arg<T*>(L, 1)->*slot));
        return 1;
      },
      [slot](lua_State* L) -> int {
        // Assigning replaces the earlier callback and does not add to it, so two scripts setting
        // the same property do not both get called.
        Arg<T*>(L, 1)->*slot = CallbackArg<Sig>(L, 2);
        return 0;
      },
      engine::LuaSig(sig));
}

// A weak-handle member as a read and write property.
template <class T, class U>
void RefProperty(engine::LuaTypeBuilder<T>& b, const char* name, engine::Ref<U> T::*slot) {
  // The handle is weak, so reading gives a null pointer once the target is gone, and storing a
  // target here does not keep it alive. The slot is captured by value, which lets callers pass a
  // loop variable.
  b.Property(
      name, [slot](T* t) { return (t->*slot).get(); }, [slot](T* t, U* v) { t->*slot = v; });
}

// Exposes what the panels share: their layers, the open and close callbacks, and the controls.
// Open and Close are routines in C++, so scripts get wrappers that start them.
void InstallBasePanel(engine::LuaEnv& env) {
  using P = BasePanel;
  // The builder is kept in a named variable because the property helpers take it by non-const
  // reference and add to it one after another.
  auto b = env.ExposeType<P>("BasePanel");
  RefProperty(b, "container", &P::container);
  RefProperty(b, "maskLayer", &P::maskLayer);
  RefProperty(b, "maskLoadingLayer", &P::maskLoadingLayer);
  RefProperty(b, "closeBtn", &P::closeBtn);
  CallbackProperty<P, void()>(b, "OnOpened", &P::OnOpened, "fun()?");
  CallbackProperty<P, void()>(b, "OnClosed", &P::OnClosed, "fun()?");
  // Open returns a routine that does nothing for the script until it is started, so the wrapper
  // runs it on the panel itself. The script call returns at once and gets no result, so a script
  // that must wait for the end should use OnOpened.
  b.Property(
       "mOrigin", [](P* p) { return p->mOrigin.get(); },
       [](P* p, engine::Transform* t) { p->mOrigin = t; })
      .Property("mRectTransform", [](P* p) { return p->mRectTransform(); })
      .Property("mAudioSource", [](P* p) { return p->mAudioSource(); })
      .Method("Open", [](P* p, engine::Transform* target) { p->StartRoutine(p->Open(target)); })
      .Method(
          "Close",
          [](lua_State* L) -> int {
            // Read with the stack directly so that the target can be left out. Slot 1 is the panel
            // and slot 2 the optional transform.
            P* p = Arg<P*>(L, 1);
            // The isClosing test makes repeated calls harmless: while a close is running, a second
            // call starts no other routine. A missing or nil target becomes a null pointer.
            if (!p->isClosing()) p->StartRoutine(p->Close(Opt<engine::Transform*>(L, 2, nullptr)));
            return 0;
          },
          engine::LuaSig("(target?: Transform)"))
      .Method("ChangeMask",
              [](P* p, bool isOpen, bool isShowLoading) { p->ChangeMask(isOpen, isShowLoading); })
      .Method("PlaySound", [](P* p, std::string clipName) { p->PlaySound(clipName); });
}

// Exposes the offer panel as a type and its manager as a plain table. The panel's Show works on an
// existing panel, while the manager's Show returns the panel to the script.
void InstallClaimCoin(engine::LuaEnv& env) {
  using C = ClaimCoinScript;
  auto b = env.ExposeType<C>("ClaimCoinScript");
  RefProperty(b, "getBtn", &C::getBtn);
  RefProperty(b, "btnText", &C::btnText);
  RefProperty(b, "countText", &C::countText);
  RefProperty(b, "coinText", &C::coinText);
  RefProperty(b, "closeTextBtn", &C::closeTextBtn);
  RefProperty(b, "videoIcon", &C::videoIcon);
  RefProperty(b, "coinIcon", &C::coinIcon);
  // This value belongs to the class and is read once, during installation, unlike the properties,
  // which are read from the instance at each access.
  b.Value("mClaimCoin", engine::LuaValue(C::mClaimCoin));
  // The callback takes a 32-bit integer, not a boolean, so the script function receives a number.
  // In Lua 0 counts as true, so it has to compare the number and not just test it.
  CallbackProperty<C, void(std::int32_t)>(b, "OnVideoPlayed", &C::OnVideoPlayed,
                                          "fun(rewarded: integer)?");
  CallbackProperty<C, void()>(b, "OnStartPlayGetFreeRewardVideo", &C::OnStartPlayGetFreeRewardVideo,
                              "fun()?");
  // The tween has no setter: scripts can inspect or control the running animation but cannot put
  // another in its place.
  b.Property(
       "getBtnAnim", [](lua_State* L) -> int { return Push(L, Arg<C*>(L, 1)->getBtnAnim); },
       engine::LuaSig("Tween?"))
      .Method(
          "Show",
          [](lua_State* L) -> int {
            // The panel takes slot 1, which shifts each argument in the declared signature up by
            // one on the stack.
            C* c = Arg<C*>(L, 1);
            // Each argument may be nil or left out. For example, panel:Show(nil, nil, 50) puts 50
            // in slot 4, so the panel gets no texture, no callback, a count of 50 and a null
            // transform.
            c->Show(Opt<TexturePtr>(L, 2, nullptr), CallbackArg<void(std::int32_t)>(L, 3),
                    Opt<std::int32_t>(L, 4, 0), Opt<engine::Transform*>(L, 5, nullptr));
            return 0;
          },
          engine::LuaSig("(coinTex?: Texture, onVideoPlayed?: fun(rewarded: integer), count?: "
                         "integer, tran?: Transform)"));

  // Exposed as a table of functions with no instance behind it, so scripts call it with a dot and
  // the arguments start at slot 1.
  env.Expose("ClaimCoinManager")
      .Function(
          "Show",
          [](lua_State* L) -> int {
            // The order differs from the panel's own Show: here the count comes before the
            // callback. ClaimCoinManager.Show(true, nil, 50, f) gives landscape, no texture, 50
            // coins and f as the callback. A missing first argument counts as landscape.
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

// Exposes the settings page. Members of the same type are listed in small tables and registered in
// loops, so adding one means adding a row with its script name and member pointer.
void InstallSettings(engine::LuaEnv& env) {
  using G = GameSettingPanelScript;
  using ImageSlot = engine::Ref<engine::Image> G::*;
  using TextSlot = std::string G::*;
  auto b = env.ExposeType<G>("GameSettingPanelScript");
  // Every row must point to a weak Image handle. The name is what scripts see, so renaming it here
  // breaks scripts even though the C++ still builds.
  const std::pair<const char*, ImageSlot> images[] = {{"homeBtn", &G::homeBtn},
                                                      {"musicBtn", &G::musicBtn},
                                                      {"followBtn", &G::followBtn},
                                                      {"contactBtn", &G::contactBtn},
                                                      {"storeBtn", &G::storeBtn},
                                                      {"rateUsBtn", &G::rateUsBtn},
                                                      {"forparentsBtn", &G::forparentsBtn},
                                                      {"usertermsBtn", &G::usertermsBtn},
                                                      {"privacyBtn", &G::privacyBtn},
                                                      {"showBtn", &G::showBtn},
                                                      {"musicIcon", &G::musicIcon},
                                                      {"followIcon", &G::followIcon},
                                                      {"purchasedIcon", &G::purchasedIcon}};
  // RefProperty takes the slot by value and captures its own copy, so the accessors do not depend
  // on this local array after the function ends.
  for (const auto& [name, slot] : images) RefProperty(b, name, slot);
  // The addresses are plain strings that scripts may read and replace one by one, besides passing
  // them all to Show.
  const std::pair<const char*, TextSlot> texts[] = {{"mAppId", &G::mAppId},
                                                    {"mFollowUrl", &G::mFollowUrl},
                                                    {"mContactUrl", &G::mContactUrl},
                                                    {"mRateUsUrl", &G::mRateUsUrl},
                                                    {"mForParentsUrl", &G::mForParentsUrl},
                                                    {"mUserTermsUrl", &G::mUserTermsUrl},
                                                    {"mPrivacyUrl", &G::mPrivacyUrl}};
  for (const auto& [name, slot] : texts) {
    // The slot is copied to an ordinary variable because C++17 lambdas cannot capture a structured
    // binding. Capturing that copy by value also keeps the accessors valid once the local table is
    // gone.
    const TextSlot s = slot;
    // The setter receives its own string and moves it into the field, which avoids a second copy.
    // It stores the text and calls no method of the panel.
    b.Property(
        name, [s](G* g) { return g->*s; }, [s](G* g, std::string v) { g->*s = std::move(v); });
  }
  using SpritePtr = std::shared_ptr<engine::Sprite>;
  // The two sprites share one loop, which works because both members have the same type and so
  // both pairs deduce to the same type.
  for (auto [name, slot] :
       {std::pair{"mMusicOn", &G::mMusicOn}, std::pair{"mMusicOff", &G::mMusicOff}}) {
    // As with the strings above, the lambdas need a copy they can capture and that outlives the
    // loop.
    const auto s = slot;
    b.Property(
        name, [s](lua_State* L) -> int { return Push(L, Arg<G*>(L, 1)->*s); },
        [s](lua_State* L) -> int {
          // The page shares ownership of the sprite. The assignment does not call ShowMusicState,
          // which scripts can call themselves.
          Arg<G*>(L, 1)->*s = Arg<SpritePtr>(L, 2);
          return 0;
        },
        engine::LuaSig("Sprite?"));
  }
  // Both callbacks can be set here as properties or passed to Show.
  CallbackProperty<G, void()>(b, "mOnClickStore", &G::mOnClickStore, "fun()?");
  CallbackProperty<G, void()>(b, "mOnClickHome", &G::mOnClickHome, "fun()?");
  // These setters assign the field and call no method of the panel. The canvas is read back
  // through a handle, so it may come back null.
  b.Property(
       "mIsLandscape", [](G* g) { return g->mIsLandscape; },
       [](G* g, bool v) { g->mIsLandscape = v; })
      .Property(
          "mIsPurchased", [](G* g) { return g->mIsPurchased; },
          [](G* g, bool v) { g->mIsPurchased = v; })
      .Property(
          "mRenderCanvas", [](G* g) { return g->mRenderCanvas.get(); },
          [](G* g, engine::Canvas* c) { g->mRenderCanvas = c; })
      .Method("ShowMusicState", [](G* g) { g->ShowMusicState(); })
      .Method(
          "Show",
          [](lua_State* L) -> int {
            // Arguments fill slots 2 to 14 in a fixed order: the layout flag, the canvas, seven
            // strings in slots 4 to 10, the store and home callbacks, the purchased flag and the
            // transform. A script that sets only a later one must pass nil for those before it.
            // Missing strings become empty and the purchased flag becomes false.
            Arg<G*>(L, 1)->Show(
                Opt<bool>(L, 2, true), Opt<engine::Canvas*>(L, 3, nullptr),
                Opt<std::string>(L, 4, ""), Opt<std::string>(L, 5, ""), Opt<std::string>(L, 6, ""),
                Opt<std::string>(L, 7, ""), Opt<std::string>(L, 8, ""), Opt<std::string>(L, 9, ""),
                Opt<std::string>(L, 10, ""), CallbackArg<void()>(L, 11), CallbackArg<void()>(L, 12),
                Opt<bool>(L, 13, false), Opt<engine::Transform*>(L, 14, nullptr));
            return 0;
          },
          engine::LuaSig(
              "(isLandscape: boolean, renderCanvas?: Canvas, appId?: string, followUrl?: "
              "string, contactUrl?: string, rateUrl?: string, forparentsUrl?: string, "
              "usertermsUrl?: string, privacyUrl?: string, onClickStore?: fun(), "
              "onClickHome?: fun(), isPurchased?: boolean, tran?: Transform)"));

  // The format constant is turned into a std::string so that it is stored as a Lua string. Scripts
  // can build on it without a settings page being open.
  env.Expose("GameSettingManager")
      .Value("PREFAB_FORMAT", engine::LuaValue(std::string(GameSettingManager::PREFAB_FORMAT)))
      .Function(
          "Show",
          [](lua_State* L) -> int {
            // The order is not that of the panel's Show: the privacy address is in slot 2 here but
            // in slot 10 there, and the canvas is in slot 8. Since the addresses are all strings,
            // a mix-up raises no type error and just puts an address on the wrong button, so keep
            // this list and the signature below in step.
            return Push(L, GameSettingManager::Show(
                               Opt<bool>(L, 1, true), Opt<std::string>(L, 2, ""),
                               Opt<std::string>(L, 3, ""), Opt<std::string>(L, 4, ""),
                               CallbackArg<void()>(L, 5), CallbackArg<void()>(L, 6),
                               Opt<bool>(L, 7, false), Opt<engine::Canvas*>(L, 8, nullptr),
                               Opt<std::string>(L, 9, ""), Opt<std::string>(L, 10, ""),
                               Opt<std::string>(L, 11, ""), Opt<std::string>(L, 12, "")));
          },
          engine::LuaSig("(isLandscape: boolean, privacyUrl?: string, userTermsUrl?: string, "
                         "forparentsUrl?: string, onClickStore?: fun(), onClickHome?: fun(), "
                         "isPurchased?: boolean, renderCanvas?: Canvas, appId?: string, rateUrl?: "
                         "string, followUrl?: string, contactUrl?: string) -> "
                         "GameSettingPanelScript?"));
}

// Exposes the rating panel with its address, its finishing callback and the constants it works
// with.
void InstallRateButton(engine::LuaEnv& env) {
  using F = FiveStarRateScript;
  auto b = env.ExposeType<F>("FiveStarRateScript");
  RefProperty(b, "closeBtn", &F::closeBtn);
  b.Property(
      "url", [](F* f) { return f->url; }, [](F* f, std::string v) { f->url = std::move(v); });
  // Set by assignment, so one function at a time is told when rating finishes; nil removes it.
  CallbackProperty<F, void()>(b, "OnFinishRate", &F::OnFinishRate, "fun()?");
  // The keys and the time are class constants, exposed so that scripts need not repeat the
  // literals. The time is widened to 64 bits, the usual width of a Lua integer, and the braces
  // make a narrowing conversion fail to compile.
  b.Value("RATE_KEY", engine::LuaValue(std::string(F::RATE_KEY)))
      .Value("RATE_TIME_KEY", engine::LuaValue(std::string(F::RATE_TIME_KEY)))
      .Value("REWARD_TIME", engine::LuaValue(std::int64_t{F::REWARD_TIME}));
}

}  // namespace

// Entry point for this group. A panel added to this file stays unknown to scripts until its helper
// is called here.
void InstallPanelsBase(engine::LuaEnv& env) {
  InstallBasePanel(env);
  InstallClaimCoin(env);
  InstallSettings(env);
  InstallRateButton(env);
}

}  // namespace mossbay::script_api
