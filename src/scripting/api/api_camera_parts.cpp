// The camera parts scripts reach: the device camera preview with its camera-type enumeration
// and the camera feed it shows, and the object cloner. The cloner's completion callbacks serve
// host callers: scripts pass nil for them.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "src/effects/cam_device_controller.h"
#include "src/effects/clone_object.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::SceneObject;
using engine::Vec3;
using S = std::string;

// Accepts both a missing argument and an explicit nil at stack index i, and throws for anything
// else, so a script that passes a function gets an error and not a callback that is never called.
void NoCallback(lua_State* L, int i) {
  if (!lua_isnoneornil(L, i)) throw engine::LuaArgError("scripts pass nil for this callback");
}

// Turns a script's integer into the enum after a range check: 0 and 1 pass, while -1 and 2 throw.
// Both ways of choosing a camera by number, the property setter and ShowWebCamera, go through
// here.
E_CamDeviceType CamTypeArg(int v) {
  if (v < 0 || v > 1) throw engine::LuaArgError("a camera type is 0 (rear) or 1 (front)");
  return static_cast<E_CamDeviceType>(v);
}

// Enums cross as plain integers in both directions, so the names below are a convenience for
// scripts and the real check is in CamTypeArg.
void InstallCamDevice(engine::LuaEnv& env) {
  // eTypeCount is the number of camera types, not a type: passing 2 as a camera type is refused by
  // CamTypeArg.
  env.Expose("E_CamDeviceType")
      .Value("eRear", std::int64_t{0})
      .Value("eFrontFacing", std::int64_t{1})
      .Value("eTypeCount", std::int64_t{2});
  using F = engine::CameraFeed;
  // The state properties have getters and no setters, so a script changes the feed through Play
  // and Stop. The texture is pushed by a raw function, which is why its type is stated in a
  // signature by hand.
  env.ExposeRecord<F>("CameraFeed")
      .Property("deviceName", [](F* f) { return f->deviceName(); })
      .Property("width", [](F* f) { return f->width(); })
      .Property("height", [](F* f) { return f->height(); })
      .Property("isPlaying", [](F* f) { return f->isPlaying(); })
      .Property("videoRotationAngle", [](F* f) { return f->videoRotationAngle(); })
      .Property(
          "texture", [](lua_State* L) -> int { return Push(L, Arg<F*>(L, 1)->texture()); },
          engine::LuaSig("Texture"))
      .Method("Play", [](F* f) { f->Play(); })
      .Method("Stop", [](F* f) { f->Stop(); });
  using C = CamDeviceController;
  using FeedPtr = std::shared_ptr<F>;
  // webcamTexture is handed over as a shared pointer, so the getter's result shares ownership with
  // the controller, and setting it releases the controller's hold on the former feed. A bad
  // mCamDeviceType throws before the assignment, leaving the old value in place.
  env.ExposeType<C>("CamDeviceController")
      .Property(
          "webcamTexture", [](C* c) -> FeedPtr { return c->webcamTexture; },
          [](C* c, FeedPtr f) { c->webcamTexture = std::move(f); })
      .Property(
          "mCamDeviceType", [](C* c) { return static_cast<int>(c->mCamDeviceType); },
          [](C* c, int v) { c->mCamDeviceType = CamTypeArg(v); })
      .Method("ShowWebCamera", [](C* c, int type) { c->ShowWebCamera(CamTypeArg(type)); })
      .Method("ShowWebCameraRearFacing", [](C* c) { c->ShowWebCameraRearFacing(); })
      .Method("SwitchWebCamera", [](C* c) { c->SwitchWebCamera(); })
      .Method("HideWebCamera", [](C* c) { c->HideWebCamera(); })
      .Method("RecalculateScale", [](C* c, engine::RawImage* raw) { c->RecalculateScale(raw); });
}

// Property getters return values by copy, except for the two object references, which come back as
// pointers.
void InstallCloneObject(engine::LuaEnv& env) {
  using C = CloneObject;
  auto t = env.ExposeType<C>("CloneObject");
  // Since lists and vectors are copied out, changing a table read from displayList or a vector
  // read from offset leaves the cloner as it was; the script has to assign the changed value back.
  // The list setters replace the whole list and don't append.
  t.Property(
       "target", [](C* c) { return c->target.get(); }, [](C* c, SceneObject* o) { c->target = o; })
      .Property(
          "clone", [](C* c) { return c->clone.get(); }, [](C* c, SceneObject* o) { c->clone = o; })
      .Property(
          "displayList", [](C* c) { return c->displayList; },
          [](C* c, std::vector<S> v) { c->displayList = std::move(v); })
      .Property(
          "hideList", [](C* c) { return c->hideList; },
          [](C* c, std::vector<S> v) { c->hideList = std::move(v); })
      .Property(
          "cloneDuration", [](C* c) { return c->cloneDuration; },
          [](C* c, float v) { c->cloneDuration = v; })
      .Property(
          "destroyDuration", [](C* c) { return c->destroyDuration; },
          [](C* c, float v) { c->destroyDuration = v; })
      .Property(
          "offset", [](C* c) { return c->offset; }, [](C* c, Vec3 v) { c->offset = v; })
      .Property(
          "scale", [](C* c) { return c->scale; }, [](C* c, Vec3 v) { c->scale = v; })
      .Property(
          "angle", [](C* c) { return c->angle; }, [](C* c, Vec3 v) { c->angle = v; })
      .Property(
          "m_OriginalPosition", [](C* c) { return c->m_OriginalPosition; },
          [](C* c, Vec3 v) { c->m_OriginalPosition = v; })
      .Property(
          "m_OriginalScale", [](C* c) { return c->m_OriginalScale; },
          [](C* c, Vec3 v) { c->m_OriginalScale = v; })
      .Property(
          "m_OriginalAngle", [](C* c) { return c->m_OriginalAngle; },
          [](C* c, Vec3 v) { c->m_OriginalAngle = v; })
      .Method(
          "Clone",
          [](lua_State* L) -> int {
            // Index 1 is the cloner, 2 the parent, 3 the position and 4 the callback. The check
            // comes before the call, so a refused callback leaves nothing cloned.
            NoCallback(L, 4);
            // The native call gets just the parent and position, and its result goes to the
            // script; the signature marks it as possibly nil.
            return Push(L, Arg<C*>(L, 1)->Clone(Arg<engine::Transform*>(L, 2), Arg<Vec3>(L, 3)));
          },
          engine::LuaSig("(parent?: Transform, worldPosition: Vec3, callback?: nil) -> "
                         "SceneObject?"))
      .Method(
          "DestroyClone",
          [](lua_State* L) -> int {
            // The callback sits at index 3 here, one place earlier than in Clone, because this
            // method takes a single argument before it. Again the check runs before anything is
            // destroyed.
            NoCallback(L, 3);
            // reverseBack is required, unlike the callback, and there is no result to return.
            Arg<C*>(L, 1)->DestroyClone(Arg<bool>(L, 2));
            return 0;
          },
          engine::LuaSig("(reverseBack: boolean, callback?: nil)"));
}

}  // namespace

// The camera and cloner installers don't depend on each other, so their order is free.
void InstallCameraParts(engine::LuaEnv& env) {
  InstallCamDevice(env);
  InstallCloneObject(env);
}

}  // namespace mossbay::script_api
