// The paged view and its dot indicator as scripts reach them (the scripts' own copy). The view's
// scroll members come from the exposed scroll view; pointer handlers stay with the event system.
#include <memory>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/lua/lua_function.h"
#include "src/interaction/paging/paging_copies.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using View = TesselEngine::UI::PageView;
using Dots = TesselEngine::UI::PageIndicator;
using SpritePtr = std::shared_ptr<engine::Sprite>;

// The Lua function at stack index `i`, as a typed callback.
template <class Sig>
engine::LuaCallback<Sig> FunctionArg(lua_State* L, int i) {
  // The type check comes before the reference is taken, so nil, a missing argument or a callable
  // table is refused with LuaArgError when the listener is added, not later when the event fires.
  // Plain Lua functions and C functions both pass.
  if (!lua_isfunction(L, i)) throw engine::LuaArgError("a function is expected");
  return engine::LuaCallback<Sig>(engine::LuaFunction(engine::LuaRef::FromStack(L, i)));
}

// Exposes the view's members as thin forwards to the C++ object. A property given one lambda is
// read-only for scripts, as the page counters are, while one given two lambdas can also be
// assigned.
void InstallPageView(engine::LuaEnv& env) {
  // Init's result is cast to View, so a script receives it as a PageView and can go on calling
  // page methods on it.
  env.ExposeType<View>("PageView")
      .Property("totalPage", [](View* v) { return v->totalPage(); })
      .Property("currentPage", [](View* v) { return v->currentPage(); })
      .Property(
          "pageIndicator", [](View* v) { return v->pageIndicator.get(); },
          [](View* v, Dots* d) { v->pageIndicator = d; })
      .Property(
          "pageDamp", [](View* v) { return v->pageDamp; },
          [](View* v, float d) { v->pageDamp = d; })
      .Property(
          "dragEnableOutSide", [](View* v) { return v->dragEnableOutSide; },
          [](View* v, bool on) { v->dragEnableOutSide = on; })
      .Property(
          "autoInit", [](View* v) { return v->autoInit; },
          [](View* v, bool on) { v->autoInit = on; })
      .Method("ShowPage", [](View* v, int index) { v->ShowPage(index); })
      .Method("GotoPage", [](View* v, int index, bool anim) { v->GotoPage(index, anim); })
      .Method("PrevPage", [](View* v) { v->PrevPage(); })
      .Method("NextPage", [](View* v) { v->NextPage(); })
      .Method("HasNextPage", [](View* v) { return v->HasNextPage(); })
      .Method("HasPrevPage", [](View* v) { return v->HasPrevPage(); })
      .Method("Init", [](View* v) { return static_cast<View*>(v->Init()); })
      .Method("Rebuild",
              [](View* v, int phase) {
                // The phase arrives as a plain integer, so it is range-checked before the cast to
                // the enumeration. Values from 0 to LatePreRender are passed on; -1 or anything
                // above the last phase is ignored without an error.
                if (phase >= 0 && phase <= static_cast<int>(CanvasUpdate::LatePreRender))
                  v->Rebuild(static_cast<CanvasUpdate>(phase));
              })
      .Method(
          "AddPageChangeListener",
          [](lua_State* L) -> int {
            // Slot 1 holds the view because the method is called on an object, so the listener
            // sits in slot 2.
            View* v = Arg<View*>(L, 1);
            // The number handed back is the listener's id. A script has to keep it, since
            // RemovePageChangeListener takes that id and not the function.
            return Push(L, v->onPageChange.AddListener(FunctionArg<void()>(L, 2)));
          },
          engine::LuaSig("(listener: function) -> integer"))
      .Method("RemovePageChangeListener",
              [](View* v, int id) { v->onPageChange.RemoveListener(id); })
      .Method(
          "AddScrollOverListener",
          [](lua_State* L) -> int {
            // This works like the page-change listener but registers with onScrollOver. The id
            // must go to RemoveScrollOverListener, because each event is asked to remove ids from
            // its own list.
            View* v = Arg<View*>(L, 1);
            return Push(L, v->onScrollOver.AddListener(FunctionArg<void()>(L, 2)));
          },
          engine::LuaSig("(listener: function) -> integer"))
      .Method("RemoveScrollOverListener",
              [](View* v, int id) { v->onScrollOver.RemoveListener(id); });
}

// Exposes the dots that go with a page view. The item width and height have no setter, so scripts
// can read the measured size but not change it, while the spacing can be assigned.
void InstallPageIndicator(engine::LuaEnv& env) {
  // The iPage getter narrows the stored interface with dynamic_cast, so it yields a null pointer
  // when no page source is set or when the source is not a PageView. The setter accepts a PageView
  // alone.
  env.ExposeType<Dots>("PageIndicator")
      .Property(
          "defaultState",
          [](lua_State* L) -> int { return Push(L, Arg<Dots*>(L, 1)->defaultState); },
          [](lua_State* L) -> int {
            // The sprite is held through a shared pointer, so the indicator keeps it alive even
            // after the script drops its own reference. The zero returned below tells Lua that a
            // setter has no results.
            Arg<Dots*>(L, 1)->defaultState = Arg<SpritePtr>(L, 2);
            return 0;
          },
          engine::LuaSig("Sprite?"))
      .Property(
          "selectedState",
          [](lua_State* L) -> int { return Push(L, Arg<Dots*>(L, 1)->selectedState); },
          [](lua_State* L) -> int {
            // The selected sprite is shared in the same way as the default one. The assignment
            // stores it and does not call Build or ShowPage.
            Arg<Dots*>(L, 1)->selectedState = Arg<SpritePtr>(L, 2);
            return 0;
          },
          engine::LuaSig("Sprite?"))
      .Property(
          "interactive", [](Dots* d) { return d->interactive; },
          [](Dots* d, bool on) { d->interactive = on; })
      .Property(
          "space", [](Dots* d) { return d->space; }, [](Dots* d, float s) { d->space = s; })
      .Property("m_PageItemWidth", [](Dots* d) { return d->m_PageItemWidth; })
      .Property("m_PageItemHeight", [](Dots* d) { return d->m_PageItemHeight; })
      .Property(
          "iPage", [](Dots* d) { return dynamic_cast<View*>(d->iPage()); },
          [](Dots* d, View* v) { d->SetIPage(v); })
      .Method("Build", [](Dots* d, int count) { d->Build(count); })
      .Method("ShowPage", [](Dots* d, int index) { d->ShowPage(index); })
      .Method("OnPageItemClick",
              [](Dots* d, engine::SceneObject* dot) { d->OnPageItemClick(dot); });
}

}  // namespace

// Entry point for this area. Both helpers work on the environment passed in and keep no state of
// their own between calls.
void InstallPaging(engine::LuaEnv& env) {
  InstallPageView(env);
  InstallPageIndicator(env);
}

}  // namespace mossbay::script_api
