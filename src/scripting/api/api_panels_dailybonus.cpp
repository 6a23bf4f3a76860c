// The daily bonus panel as scripts reach it: DailyBonusManager.Show opens it, the controller's
// lists, layer and callbacks are theirs to read and set. Callbacks taking a UI rectangle or a
// UI graphic accept no Lua function (only nil).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/lua/lua_function.h"
#include "engine/ui/canvas.h"
#include "src/panels/dailybonus/daily_bonus_manager.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using M = DailyBonusMainScript;
using TexturePtr = std::shared_ptr<engine::Texture>;

// Only nil: the callback type takes no Lua function.
void CheckNoFunction(lua_State* L, int i, const char* what) {
  // The test accepts both an explicit nil and an argument that was left out, so a short call
  // passes. Anything else, even false, throws, and the message names the argument through the
  // given text.
  if (!lua_isnoneornil(L, i)) {
    throw engine::LuaArgError(std::string(what) + " accepts no Lua function, only nil");
  }
}

// Serves the callbacks of this one type. The field is captured by value because the lambdas
// outlive this call, and the signature type decides which arguments the Lua function will receive.
template <class Sig>
void CallbackProperty(engine::LuaTypeBuilder<M>& type, const char* name,
                      std::function<Sig> M::*field, const char* sig) {
  type.Property(
      name,
      [field](lua_State* L) -> int {
        // A host callback cannot be handed back: scripts learn whether one is set.
        return Push(L, static_cast<bool>(Arg<M*>(L, 1)->*field));
      },
      [field](lua_State* L) -> int {
        // The new value takes the place of the old one; passing nil leaves the member empty, and
        // the getter then answers false.
        Arg<M*>(L, 1)->*field = CallbackArg<Sig>(L, 2);
        return 0;
      },
      engine::LuaSig(sig));
}

// Turns the script's positional arguments into one ShowArgs record. The manager is called last, so
// an argument error thrown on the way leaves no panel opened.
int Show(lua_State* L) {
  DailyBonusManager::ShowArgs args;
  // The first four arguments are read with Arg and have no default here, unlike the later ones.
  // For Show(icons, gifts, {10, 20}, "UI", nil, f), the coins are 10 and 20, the layer is "UI", f
  // reports claimed gifts, the layout is landscape, and there is no close callback or camera.
  args.itemIcons = Arg<std::vector<TexturePtr>>(L, 1);
  args.boxGiftIcons = Arg<std::vector<TexturePtr>>(L, 2);
  args.coins = Arg<std::vector<std::int32_t>>(L, 3);
  args.layerName = Arg<std::string>(L, 4);
  // Slot 5 is checked but not stored. It keeps its place in the argument list, so scripts must
  // write nil there before they can pass the claim callback in slot 6.
  CheckNoFunction(L, 5, "charCallback");
  args.onSaveGiftClaimed = CallbackArg<void(int, int)>(L, 6);
  // Landscape is assumed when the flag is nil or missing; portrait needs an explicit false.
  args.isLandscape = Opt<bool>(L, 7, true);
  args.onDailyPanelClose = CallbackArg<void()>(L, 8);
  // With no camera given, a null pointer is passed on; SetCamera on the returned controller can
  // supply one later.
  args.panelCamera = Opt<engine::Camera*>(L, 9, nullptr);
  // The record is moved into the call, so args must not be read after this line.
  return Push(L, DailyBonusManager::Show(std::move(args)));
}

// Exposes the controller that the manager's Show returns. Its data can be assigned, while its
// panels, buttons and texts are read-only: a script may work on those objects but cannot swap them
// for others.
void InstallMainScript(engine::LuaEnv& env) {
  auto type = env.ExposeType<M>("DailyBonusMainScript");
  // The list properties use the raw stack form, with the element type spelled out in the signature
  // text.
  type.Property(
          "itemIcons", [](lua_State* L) -> int { return Push(L, Arg<M*>(L, 1)->itemIcons); },
          [](lua_State* L) -> int {
            // Assigning replaces the whole list and does not merge with the old one. The textures
            // are held by shared pointers, so the controller keeps them alive.
            Arg<M*>(L, 1)->itemIcons = Arg<std::vector<TexturePtr>>(L, 2);
            return 0;
          },
          engine::LuaSig("Texture[]"))
      .Property(
          "boxGiftIcons", [](lua_State* L) -> int { return Push(L, Arg<M*>(L, 1)->boxGiftIcons); },
          [](lua_State* L) -> int {
            // The box icons form a list of their own, so replacing the item icons leaves these as
            // they were.
            Arg<M*>(L, 1)->boxGiftIcons = Arg<std::vector<TexturePtr>>(L, 2);
            return 0;
          },
          engine::LuaSig("Texture[]"))
      .Property(
          "coinNums", [](lua_State* L) -> int { return Push(L, Arg<M*>(L, 1)->coinNums); },
          [](lua_State* L) -> int {
            // The numbers are read as 32-bit integers, the same element type that Show uses for
            // its coins.
            Arg<M*>(L, 1)->coinNums = Arg<std::vector<std::int32_t>>(L, 2);
            return 0;
          },
          engine::LuaSig("integer[]"))
      .Property(
          "LayerName", [](M* m) { return m->LayerName(); },
          [](M* m, std::string name) { m->SetLayerName(std::move(name)); })
      .Property(
          "isLandscape", [](M* m) { return m->isLandscape; },
          [](M* m, bool on) { m->isLandscape = on; })
      .Property(
          "mToOpenIndex", [](M* m) { return m->mToOpenIndex; },
          [](M* m, int i) { m->mToOpenIndex = i; })
      .Property(
          "isShouldUpdate", [](M* m) { return m->isShouldUpdate; },
          [](M* m, bool on) { m->isShouldUpdate = on; })
      .Property("mTheGift", [](M* m) { return m->mTheGift.get(); })
      .Property("dayPanel", [](M* m) { return m->dayPanel.get(); })
      .Property("giftPanel", [](M* m) { return m->giftPanel.get(); })
      .Property("giftRoot", [](M* m) { return m->giftRoot.get(); })
      .Property("panelTitle", [](M* m) { return m->panelTitle.get(); })
      .Property("thanksBtn", [](M* m) { return m->thanksBtn.get(); })
      .Property("closeBtn", [](M* m) { return m->closeBtn.get(); })
      .Property("getMoreBtn", [](M* m) { return m->getMoreBtn.get(); })
      .Property("boxPanel", [](M* m) { return m->boxPanel.get(); })
      .Property("boxAnim", [](M* m) { return m->boxAnim.get(); })
      .Property("boxGiftRoot", [](M* m) { return m->boxGiftRoot.get(); })
      .Property("giftItem", [](M* m) { return m->giftItem.get(); })
      .Property("boxCoinText", [](M* m) { return m->boxCoinText.get(); })
      .Property("boxPanelTitle", [](M* m) { return m->boxPanelTitle.get(); })
      .Property("boxThanksBtn", [](M* m) { return m->boxThanksBtn.get(); })
      .Property("boxCloseBtn", [](M* m) { return m->boxCloseBtn.get(); })
      .Property("boxGetMoreBtn", [](M* m) { return m->boxGetMoreBtn.get(); })
      .Property("charRoot", [](M* m) { return m->charRoot.get(); })
      .Property("panelMask", [](M* m) { return m->panelMask.get(); })
      .Method("SetCamera", [](M* m, engine::Camera* camera) { m->SetCamera(camera); })
      .Method("PlaySound", [](M* m, std::string clip) { m->PlaySound(clip); });
  // The signature text names two types because the property is uneven: reading gives a boolean,
  // writing takes a function or nil.
  CallbackProperty<void(int, int)>(type, "OnSaveGiftClaimed", &M::OnSaveGiftClaimed,
                                   "boolean|fun(index: integer, kind: integer)");
  CallbackProperty<void()>(type, "OnDailyPanelClose", &M::OnDailyPanelClose, "boolean|fun()");
  CallbackProperty<void(int)>(type, "OnStartPlayGetFreeRewardVideo",
                              &M::OnStartPlayGetFreeRewardVideo, "boolean|fun(from: integer)");
  CallbackProperty<void(int)>(type, "OnVideoPlayed", &M::OnVideoPlayed,
                              "boolean|fun(rewarded: integer)");
  CallbackProperty<void()>(type, "OnHideCharacter", &M::OnHideCharacter, "boolean|fun()");
  // Written out by hand because CallbackProperty would try to turn a Lua function into the
  // callback, which this member's type does not allow. Scripts can only ask whether it is set or
  // clear it.
  type.Property(
      "DoGiftToLoot",
      [](lua_State* L) -> int { return Push(L, static_cast<bool>(Arg<M*>(L, 1)->DoGiftToLoot)); },
      [](lua_State* L) -> int {
        // The check comes before the member is touched, so a refused function leaves the existing
        // callback in place.
        CheckNoFunction(L, 2, "DoGiftToLoot");
        // Only nil gets this far, so the one possible effect of an assignment is to empty the
        // callback.
        Arg<M*>(L, 1)->DoGiftToLoot = nullptr;
        return 0;
      },
      engine::LuaSig("boolean"));
  // The keys are class values, so scripts can read them without an open panel.
  type.Value("mDayGetFreeKey", std::string(M::mDayGetFreeKey))
      .Value("mBoxGetFreeKey", std::string(M::mBoxGetFreeKey));
}

}  // namespace

// Registers the controller type and then the manager table, whose single function creates the link
// between them by returning a controller.
void InstallPanelsDailyBonus(engine::LuaEnv& env) {
  InstallMainScript(env);
  env.Expose("DailyBonusManager")
      .Function("Show", Show,
                engine::LuaSig("(itemIcons: Texture[], boxGiftIcons: Texture[], coins: integer[], "
                               "layerName: string, charCallback: nil, onSaveGiftClaimed?: "
                               "fun(index: integer, kind: integer), isLandscape?: boolean, "
                               "onDailyPanelClose?: fun(), panelCamera?: Camera) -> "
                               "DailyBonusMainScript?"));
}

}  // namespace mossbay::script_api
