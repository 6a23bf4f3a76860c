// The promotion page and its big more-games button as scripts reach them. The page's getters
// of OpenP1 are of a kind no Lua function stands for, so scripts pass the language alone; the
// page's closing routine runs on the page itself.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "src/panels/promotion/promote_ui_script.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using Models = std::vector<std::shared_ptr<DisplayModel>>;

// Turns the script's shared records into plain values for the page. Order is kept and null entries
// are dropped, so the result can be shorter than the input: a record, a null and another record
// give two entries.
std::vector<DisplayModel> Copies(const Models& list) {
  std::vector<DisplayModel> out;
  // Each record is copied, so a script that later assigns a field of its own record does not
  // change what the page was given.
  for (const auto& m : list)
    if (m) out.push_back(*m);
  return out;
}

// Exposes the button's images, sounds and fallback address, its click callback and its Show and
// Hide calls. The textures and clips are shared pointers, so the button keeps them alive, while
// the two image parts are read through handles.
void InstallMoreGameButton(engine::LuaEnv& env) {
  using B = MoreGameButtonScript;
  env.ExposeType<B>("MoreGameButtonScript")
      .Property(
          "zh", [](B* b) { return b->zh.get(); }, [](B* b, engine::RawImage* r) { b->zh = r; })
      .Property(
          "en", [](B* b) { return b->en.get(); }, [](B* b, engine::RawImage* r) { b->en = r; })
      .Property(
          "DefaultURL", [](B* b) { return b->DefaultURL; },
          [](B* b, std::string url) { b->DefaultURL = std::move(url); })
      .Property(
          "DefaultIcon", [](B* b) { return b->DefaultIcon; },
          [](B* b, std::shared_ptr<engine::Texture> t) { b->DefaultIcon = std::move(t); })
      .Property(
          "clickSound", [](B* b) { return b->clickSound; },
          [](B* b, std::shared_ptr<engine::AudioClip> c) { b->clickSound = std::move(c); })
      .Property(
          "popupSound", [](B* b) { return b->popupSound; },
          [](B* b, std::shared_ptr<engine::AudioClip> c) { b->popupSound = std::move(c); })
      .Property(
          "OnClick",
          [](lua_State* L) -> int {
            // The getter reports only whether a callback is set, since the stored C++ function
            // cannot be given back as a Lua function.
            lua_pushboolean(L, static_cast<bool>(Arg<B*>(L, 1)->OnClick));
            return 1;
          },
          [](lua_State* L) -> int {
            // A new function replaces the previous one, and nil leaves the button without a
            // callback.
            Arg<B*>(L, 1)->OnClick = CallbackArg<void()>(L, 2);
            return 0;
          },
          engine::LuaSig("fun()?"))
      .Property("isChinese", [](B* b) { return b->isChinese(); })
      .Property("mAudioSource", [](B* b) { return b->mAudioSource(); })
      .Method(
          "Show",
          [](lua_State* L) -> int {
            // Slot 1 is the button, so the optional close callback is read from slot 2.
            B* b = Arg<B*>(L, 1);
            // The result of Show is passed back, which lets a script chain further calls on the
            // button.
            return Push(L, b->Show(CallbackArg<void()>(L, 2)));
          },
          engine::LuaSig("(onClickClose?: fun()) -> MoreGameButtonScript"))
      .Method("Hide", [](B* b) { return b->Hide(); });
}

// Exposes the page with read-only parts: a script can reach each child object but not replace it.
// Content changes go through SetPageData instead.
void InstallPromoteUI(engine::LuaEnv& env) {
  using P = PromoteUIScript;
  // Close is a routine and would not run if merely called, so it is started on the page and the
  // script goes on before it has finished. CloseAll is an ordinary call, complete when it returns.
  env.ExposeType<P>("PromoteUIScript")
      .Property("MoreGameButton", [](P* p) { return p->MoreGameButton(); })
      .Property("P2", [](P* p) { return p->P2.get(); })
      .Property("Mask", [](P* p) { return p->Mask.get(); })
      .Property("SafeArea", [](P* p) { return p->SafeArea.get(); })
      .Property("root", [](P* p) { return p->root.get(); })
      .Property("bannerRoot", [](P* p) { return p->bannerRoot.get(); })
      .Property("tableRoot", [](P* p) { return p->tableRoot.get(); })
      .Property("bannerView", [](P* p) { return p->bannerView.get(); })
      .Property("bgPanel", [](P* p) { return p->bgPanel.get(); })
      .Property("close", [](P* p) { return p->close.get(); })
      .Property("isChinese", [](P* p) { return p->isChinese; })
      .Method("OpenP1", [](P* p, bool chinese) { p->OpenP1(chinese); })
      .Method(
          "OnClickMoreGame",
          [](lua_State* L) -> int {
            // The callback is optional: without an argument the click is still carried out, with
            // an empty callback.
            Arg<P*>(L, 1)->OnClickMoreGame(CallbackArg<void()>(L, 2));
            return 0;
          },
          engine::LuaSig("(onClickClose?: fun())"))
      .Method("IsDataValid", [](P* p) { return p->IsDataValid(); })
      .Method("OpenInterstitial", [](P* p) { p->OpenInterstitial(); })
      .Method("Close", [](P* p) { p->StartRoutine(p->Close()); })
      .Method("CloseAll", [](P* p) { p->CloseAll(); })
      // The page's banners and app rows from now on (records with a banner, or an icon).
      .Method("SetPageData", [](P* p, Models banners, Models tables) {
        // Banners and app rows are handed over in one call, so a script changing only one of them
        // must pass the other again. Null records are removed from both lists first, and an empty
        // table simply gives an empty list.
        p->SetPageData(Copies(banners), Copies(tables));
      });
}

}  // namespace

// Entry point for the promotion area; the button and the page are registered as separate types,
// and the page's MoreGameButton property leads from one to the other.
void InstallPanelsPromotion(engine::LuaEnv& env) {
  InstallMoreGameButton(env);
  InstallPromoteUI(env);
}

}  // namespace mossbay::script_api
