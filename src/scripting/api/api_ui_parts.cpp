// The UI parts scripts reach: DynamicAsset (the run-time texture on an image, raw image or
// sprite renderer). Rectangles and points cross by value.
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "src/content/textures/dynamic_asset.h"
#include "src/interaction/touch/multi_finger_gesture.h"
#include "src/interaction/touch/touch_event_trigger.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using S = std::string;

// Members whose C++ types the binder can read are given as plain lambdas. The raw lua_State
// functions return how many results they pushed, and carry a LuaSig because int(lua_State*) says
// nothing about the Lua types.
void InstallDynamicAsset(engine::LuaEnv& env) {
  using A = DynamicAsset;
  using DataPtr = std::shared_ptr<DynamicAssetData>;
  // Assigning dynamicAssetData or spriteName goes through the component's setter. The other
  // writable properties store straight into a field, so assigning targetPath, for example, calls
  // no load method here. Properties given a single getter, such as currentPath and rect, have no
  // setter for scripts.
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
            // forceReload is optional: with nothing at index 2 it is false, so a:CreateSprite()
            // does the same as a:CreateSprite(false).
            return Push(L, Arg<A*>(L, 1)->CreateSprite(Opt<bool>(L, 2, false)));
          },
          engine::LuaSig("(forceReload?: boolean) -> Sprite?"))
      .Method("LoadImage",
              [](A* a, bool asset, bool path, bool force) {
                // A source is passed on as wanted only if the component has it: asset needs
                // assetData, path needs a non-empty targetPath. With no assetData and targetPath
                // "icons/a", LoadImage(true, true, false) from a script becomes LoadImage(false,
                // true, false). Both flags can end up false, and the call is still made.
                a->LoadImage(asset && a->assetData, path && !a->targetPath.empty(), force);
              })
      .Property("IsRig", [](A* a) { return a->IsRig(); })
      .Property("IsRigUI", [](A* a) { return a->IsRigUI(); })
      .Method(
          "ChangeRigSkeleton",
          [](lua_State* L) -> int {
            // The component itself is at index 1, so the two arguments named in the signature are
            // read from 2 and 3.
            Arg<A*>(L, 1)->ChangeRigSkeleton(Arg<std::shared_ptr<engine::SkeletonData>>(L, 2),
                                             Arg<DataPtr>(L, 3));
            return 0;
          },
          engine::LuaSig("(dataAsset?: SkeletonData, assetData?: DynamicAssetData)"));
}

using TouchDataPtr = std::shared_ptr<TouchEventData>;

// A Lua function as a touch callback: it gets the sender and a copy of the record.
TouchEventDelegate TouchCallbackArg(lua_State* L, int i) {
  auto cb = CallbackArg<void(engine::SceneObject*, TouchDataPtr)>(L, i);
  // An empty delegate makes the slot test false again, so assigning it removes the earlier
  // callback. Wrapping an empty cb instead would make the slot look set and fail when raised.
  if (!cb) return {};
  // The lambda holds cb by value because it stays in the trigger's slot long after this call has
  // returned.
  return [cb](engine::SceneObject* sender, TouchEventData d) {
    // Each raise gets its own heap record, so a script may keep it after the callback ends, and
    // plain fields it changes there do not alter the sender's record.
    cb(sender, std::make_shared<TouchEventData>(std::move(d)));
  };
}

void InstallTouch(engine::LuaEnv& env) {
  // The strings are the names scripts use, so changing one breaks scripts even when the C++ member
  // keeps its name. The trigger is read through get(), which hands over a plain pointer and no
  // ownership.
  env.ExposeRecord<TouchEventData>("TouchEventData")
      .Field("screenPosition", &TouchEventData::screenPosition)
      .Field("worldPosition", &TouchEventData::worldPosition)
      .Field("lastScreenPosition", &TouchEventData::lastScreenPosition)
      .Field("lastWorldPostion", &TouchEventData::lastWorldPostion)
      .Field("deltaOnScreen", &TouchEventData::deltaOnScreen)
      .Field("deltaInWorld", &TouchEventData::deltaInWorld)
      .Field("touchBeganPositionOnScreen", &TouchEventData::touchBeganPositionOnScreen)
      .Field("touchBeganPositionInWorld", &TouchEventData::touchBeganPositionInWorld)
      .Field("touchBeganOffsetInWorld", &TouchEventData::touchBeganOffsetInWorld)
      .Property("trigger", [](TouchEventData* d) { return d->trigger.get(); })
      .Property(
          "pointerEventData",
          [](lua_State* L) -> int { return Push(L, Arg<TouchEventData*>(L, 1)->pointerEventData); },
          engine::LuaSig("PointerEventData?"));
  using T = TouchEventTrigger;
  using Slot = TouchEventDelegate T::*;
  // The builder is kept in a local because members are added to it over several statements, two of
  // them loops.
  auto t = env.ExposeType<T>("TouchEventTrigger");
  // Get is a static: a script calls TouchEventTrigger.Get(obj) with a dot, and the scene object is
  // the first argument.
  t.Function("Get", [](engine::SceneObject* o) { return T::Get(o); });
  // The pointer callbacks, for scripts that drive a trigger themselves.
  using Callback = void (T::*)(engine::PointerEventData&);
  // These four share one signature, so a single wrapper in the loop below serves them. A callback
  // with other parameters does not fit this table and needs its own registration.
  const std::pair<const char*, Callback> callbacks[] = {{"OnPointerDown", &T::OnPointerDown},
                                                        {"OnDrag", &T::OnDrag},
                                                        {"OnPointerUp", &T::OnPointerUp},
                                                        {"OnPointerClick", &T::OnPointerClick}};
  for (const auto& [name, callback] : callbacks) {
    // A structured binding cannot be captured by name before C++20, so the member pointer is
    // copied to a plain local. The wrapper then holds its own copy, which it needs because it
    // outlives this loop and the table.
    const Callback c = callback;
    t.Method(
        name,
        [c](lua_State* L) -> int {
          T* x = Arg<T*>(L, 1);
          auto data = Arg<std::shared_ptr<engine::PointerEventData>>(L, 2);
          // The callbacks take a reference, so a null record has to be refused before it is
          // dereferenced. The shared pointer in data also keeps the record alive until the
          // callback returns, even if the script drops its own reference meanwhile.
          if (!data) throw engine::LuaArgError("a pointer record is expected");
          (x->*c)(*data);
          return 0;
        },
        engine::LuaSig("(data: PointerEventData)"));
  }
  t.Method("SetEventCamera", [](T* x, engine::Camera* c) { x->SetEventCamera(c); })
      .Method("Clear", [](T* x) { x->Clear(); })
      .Method("BreakMoveAndEnd", [](T* x) { x->BreakMoveAndEnd(); })
      .Method("IsDragOut", [](T* x, float lo, float hi) { return x->IsDragOut(lo, hi); })
      .Property(
          "allowOverlapMultiFinger", [](T* x) { return x->allowOverlapMultiFinger; },
          [](T* x, bool v) { x->allowOverlapMultiFinger = v; })
      .Property(
          "dragOutSensitivity", [](T* x) { return x->dragOutSensitivity; },
          [](T* x, float v) { x->dragOutSensitivity = v; });
  // Reading a callback answers whether one is set.
  const std::pair<const char*, Slot> slots[] = {{"onTouchBegan", &T::onTouchBegan},
                                                {"onTouchMoved", &T::onTouchMoved},
                                                {"onTouchEnded", &T::onTouchEnded},
                                                {"onClick", &T::onClick}};
  // Each slot holds one delegate and is exposed as a property, not as an Add/Remove event. After
  // t.onClick = f and then t.onClick = g, only g is left.
  for (const auto& [name, slot] : slots) {
    const Slot s = slot;
    t.Property(
        name,
        [s](lua_State* L) -> int {
          // The slot holds a C++ wrapper, not the Lua function, so only true or false can be given
          // back. A script cannot save a callback by reading the property and restore it later.
          lua_pushboolean(L, static_cast<bool>(Arg<T*>(L, 1)->*s));
          return 1;
        },
        [s](lua_State* L) -> int {
          // The assignment replaces whatever the slot held, including a delegate set by C++ code.
          // When TouchCallbackArg answers an empty delegate, the slot is cleared and reads as
          // false.
          Arg<T*>(L, 1)->*s = TouchCallbackArg(L, 2);
          return 0;
        },
        engine::LuaSig("fun(sender: SceneObject, data: TouchEventData)?"));
  }

  using G = MultiFingerGesture;
  // The three switches and the scale limits are written straight to their fields, so assigning
  // them calls no gesture method. The limits are vectors, with a separate value for x, y and z.
  env.ExposeType<G>("MultiFingerGesture")
      .Method("Break", [](G* g) { g->Break(); })
      .Property(
          "moveEnabled", [](G* g) { return g->moveEnabled; },
          [](G* g, bool v) { g->moveEnabled = v; })
      .Property(
          "rotateEnabled", [](G* g) { return g->rotateEnabled; },
          [](G* g, bool v) { g->rotateEnabled = v; })
      .Property(
          "zoomEnabled", [](G* g) { return g->zoomEnabled; },
          [](G* g, bool v) { g->zoomEnabled = v; })
      .Property(
          "minScale", [](G* g) { return g->minScale; },
          [](G* g, engine::Vec3 v) { g->minScale = v; })
      .Property(
          "maxScale", [](G* g) { return g->maxScale; },
          [](G* g, engine::Vec3 v) { g->maxScale = v; })
      .Property(
          "onTransformChanged",
          [](lua_State* L) -> int {
            lua_pushboolean(L, static_cast<bool>(Arg<G*>(L, 1)->onTransformChanged));
            return 1;
          },
          [](lua_State* L) -> int {
            // This callback takes no arguments, so it needs no record wrapper like the touch
            // slots, and the script has to read the changed transform itself. Assigning again
            // replaces the previous function.
            Arg<G*>(L, 1)->onTransformChanged = CallbackArg<void()>(L, 2);
            return 0;
          },
          engine::LuaSig("fun()?"));
}

}  // namespace

void InstallUiParts(engine::LuaEnv& env) {
  InstallDynamicAsset(env);
  InstallTouch(env);
}

}  // namespace mossbay::script_api
