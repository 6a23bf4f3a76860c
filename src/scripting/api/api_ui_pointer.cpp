// The event system's pointer records for scripts: what the touch callbacks hand over in their
// records' pointerEventData, and what scripts pass when they call a trigger's pointer callbacks
// themselves. A record is shared with the event system while its pointer lives, so a script
// that keeps one sees it change; the objects in it read as nil once destroyed.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ray_caster.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::PointerEventData;
using engine::RaycastResult;
using engine::SceneObject;

void InstallRaycastResult(engine::LuaEnv& env) {
  using R = RaycastResult;
  env.ExposeRecord<R>("RaycastResult")
      .Property("object", [](R* r) { return r->object.get(); })
      .Property("module", [](R* r) { return r->module.get(); })
      .Property("isValid", [](R* r) { return r->valid(); })
      .Field("distance", &R::distance)
      .Field("sortingLayer", &R::sortingLayer)
      .Field("sortingOrder", &R::sortingOrder)
      .Field("depth", &R::depth)
      .Field("worldPosition", &R::worldPosition)
      .Field("screenPosition", &R::screenPosition)
      .ReadOnly();
}

void InstallPointerEventData(engine::LuaEnv& env) {
  using P = PointerEventData;
  using ObjectSlot = engine::Ref<SceneObject> P::*;
  auto rec = env.ExposeRecord<P>("PointerEventData");
  // A fresh record, for scripts that call a component's pointer callbacks themselves.
  rec.Function("New", [] { return std::make_shared<P>(); });
  rec.Field("position", &P::position)
      .Field("delta", &P::delta)
      .Field("pressPosition", &P::pressPosition)
      .Field("scrollDelta", &P::scrollDelta)
      .Field("clickTime", &P::clickTime)
      .Field("clickCount", &P::clickCount)
      .Field("eligibleForClick", &P::eligibleForClick)
      .Field("useDragThreshold", &P::useDragThreshold)
      .Field("used", &P::used)
      .Property("pointerId", [](P* p) { return p->pointerId; })
      .Property("button", [](P* p) { return static_cast<int>(p->button); })
      .Property("dragging", [](P* p) { return p->dragging; })
      .Property("isPointerMoving", [](P* p) { return p->IsPointerMoving(); })
      .Property("enterEventCamera", [](P* p) { return p->enterEventCamera(); })
      .Property("pressEventCamera", [](P* p) { return p->pressEventCamera(); })
      .Property(
          "pointerCurrentRaycast",
          [](lua_State* L) -> int {
            return Push(L, std::make_shared<RaycastResult>(Arg<P*>(L, 1)->pointerCurrentRaycast));
          },
          engine::LuaSig("RaycastResult"))
      .Property(
          "pointerPressRaycast",
          [](lua_State* L) -> int {
            return Push(L, std::make_shared<RaycastResult>(Arg<P*>(L, 1)->pointerPressRaycast));
          },
          engine::LuaSig("RaycastResult"))
      .Property("hovered", [](P* p) {
        std::vector<SceneObject*> out;
        for (const auto& o : p->hovered)
          if (SceneObject* live = o.get()) out.push_back(live);
        return out;
      });
  // The objects the event system tracked for the pointer; nil when none or destroyed.
  const std::pair<const char*, ObjectSlot> objects[] = {{"pointerEnter", &P::pointerEnter},
                                                        {"pointerPress", &P::pointerPress},
                                                        {"rawPointerPress", &P::rawPointerPress},
                                                        {"lastPress", &P::lastPress},
                                                        {"pointerDrag", &P::pointerDrag}};
  for (const auto& [name, slot] : objects) {
    const ObjectSlot s = slot;
    rec.Property(name, [s](P* p) { return (p->*s).get(); });
  }
  rec.Method("Use", [](P* p) { p->used = true; });
  env.Expose("PointerButton")
      .Value("Left", std::int64_t{0})
      .Value("Right", std::int64_t{1})
      .Value("Middle", std::int64_t{2});
}

}  // namespace

void InstallUiPointer(engine::LuaEnv& env) {
  InstallRaycastResult(env);
  InstallPointerEventData(env);
}

}  // namespace mossbay::script_api
