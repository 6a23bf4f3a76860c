// The scene and screen-capture helpers of QZUtils for scripts; the table also holds the
// bridge's other helpers.
#include <string>

#include "src/bridge/capture/qz_utils_capture.h"
#include "src/bridge/scene/qz_utils_scene.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::Camera;
using engine::Vec3;
using S = std::string;

// The scene helpers of QZUtils; the table also holds the bridge's other helpers.
void InstallSceneHelpers(engine::LuaEnv& env) {
  using engine::SceneObject;
  namespace Q = mossbay::QZUtils;
  env.Expose("QZUtils")
      .Function("FindGameObjectByName",
                [](SceneObject* parent, S name) { return Q::FindGameObjectByName(parent, name); })
      .Function("FindGameObjectByNameInAllChildren",
                [](SceneObject* parent, S name) {
                  return Q::FindGameObjectByNameInAllChildren(parent, name);
                })
      // InstantiatePrefab(path, parent?) or (path, position, rotation, parent).
      .Function("InstantiatePrefab",
                [](lua_State* L) -> int {
                  const S path = Arg<S>(L, 1);
                  if (lua_gettop(L) >= 3) {
                    return Push(L,
                                Q::InstantiatePrefab(path, Arg<Vec3>(L, 2), Arg<engine::Quat>(L, 3),
                                                     Opt<SceneObject*>(L, 4, nullptr)));
                  }
                  return Push(L, Q::InstantiatePrefab(path, Opt<SceneObject*>(L, 2, nullptr)));
                })
      .Function("AddChild",
                [](lua_State* L) -> int {
                  return Push(L, Q::AddChild(Arg<SceneObject*>(L, 1), Arg<SceneObject*>(L, 2),
                                             Opt<bool>(L, 3, true)));
                })
      .Function("SetShader", [](SceneObject* o, S shader) { Q::SetShader(o, shader); })
      .Function("CalcGamaObjectBoundsInWorld",
                [](SceneObject* o) { return Q::CalcGamaObjectBoundsInWorld(o); })
      .Function("QueryPositionInScreen",
                [](lua_State* L) -> int {
                  return Push(L, Q::QueryPositionInScreen(Arg<SceneObject*>(L, 1),
                                                          Opt<Camera*>(L, 2, nullptr)));
                })
      .Function("QueryDistanceInScreen",
                [](SceneObject* a, SceneObject* b) { return Q::QueryDistanceInScreen(a, b); });
}

// Screen capture of QZUtils. Paths scripts pass are checked by the saves themselves.
void InstallCapture(engine::LuaEnv& env) {
  namespace Q = mossbay::QZUtils;
  using Tex = std::shared_ptr<engine::Texture>;
  env.Expose("QZUtils")
      // CaptureScreen(isTransparent?, cullingMask?) or (camera, isTransparent?, cullingMask?).
      .Function("CaptureScreen",
                [](lua_State* L) -> int {
                  if (engine::lua_detail::IsObjectHandle(L, 1)) {
                    return Push(L, Q::CaptureScreen(Arg<Camera*>(L, 1), Opt<bool>(L, 2, false),
                                                    Opt<int>(L, 3, -1)));
                  }
                  return Push(L, Q::CaptureScreen(Opt<bool>(L, 1, false), Opt<int>(L, 2, -1)));
                })
      .Function("ClipCaptureScreenTexture",
                [](lua_State* L) -> int {
                  return Push(
                      L, Q::ClipCaptureScreenTexture(Arg<int>(L, 1), Arg<int>(L, 2), Arg<int>(L, 3),
                                                     Arg<int>(L, 4), Opt<bool>(L, 5, false)));
                })
      .Function("CaptureScreenFromFile",
                [](lua_State* L) -> int { return Push(L, Q::CaptureScreenFromFile(Arg<S>(L, 1))); })
      .Function("GetLastScreenshotTexture2D",
                [](lua_State* L) -> int { return Push(L, Q::GetLastScreenshotTexture2D()); })
      .Function("ReleaseLastScreenshot", [] { Q::ReleaseLastScreenshot(); })
      // SaveLastScreenshot(path, isTransparent?) answers success; without a path, the path.
      .Function("SaveLastScreenshot",
                [](lua_State* L) -> int {
                  if (lua_type(L, 1) == LUA_TSTRING)
                    return Push(L, Q::SaveLastScreenshot(Arg<S>(L, 1)));
                  return Push(L, Q::SaveLastScreenshot(Opt<bool>(L, 1, false)));
                })
      .Function("SaveTextureToTemporaryFolderPath",
                [](lua_State* L) -> int {
                  return Push(L, Q::SaveTextureToTemporaryFolderPath(Arg<engine::Texture*>(L, 1)));
                })
      .Function("SaveTextureToDisk",
                [](lua_State* L) -> int {
                  return Push(L, Q::SaveTextureToDisk(Arg<engine::Texture*>(L, 1), Arg<S>(L, 2)));
                })
      .Function("SaveGifToTemporaryFolderPath",
                [](S path) { return Q::SaveGifToTemporaryFolderPath(path); })
      .Function("SaveGifToDisk", [](S from, S to) { return Q::SaveGifToDisk(from, to); })
      .Function("SaveTextureToSystemAlbum",
                [](lua_State* L) -> int {
                  Q::SaveTextureToSystemAlbum(Arg<engine::Texture*>(L, 1), Opt<S>(L, 2, ""));
                  return 0;
                })
      .Function("SaveGifToSystemAlbum", [](S path) { Q::SaveGifToSystemAlbum(path); })
      .Function("SaveLastScreenshotToSystemAlbum",
                [](lua_State* L) -> int {
                  Q::SaveLastScreenshotToSystemAlbum(Opt<S>(L, 1, ""));
                  return 0;
                })
      // AppendWatermarkTemplate(template, callback(texture)?, waitTime?, cameraDepth?)
      .Function("AppendWatermarkTemplate",
                [](lua_State* L) -> int {
                  Q::AppendWatermarkTemplate(Arg<engine::SceneObject*>(L, 1),
                                             CallbackArg<void(Tex)>(L, 2), Opt<float>(L, 3, 0.1f),
                                             Opt<int>(L, 4, -10));
                  return 0;
                })
      .Function("LateUpdate", [] { Q::LateUpdate(); })
      .Function("FacebookUploadPhoto",
                [](lua_State* L) -> int {
                  Q::FacebookUploadPhoto(Arg<S>(L, 1), Opt<S>(L, 2, ""), Opt<S>(L, 3, ""));
                  return 0;
                })
      .Function("SharePhoto",
                [](S photo, S description, S id) { Q::SharePhoto(photo, description, id); })
      .Function("RichSharePhoto", [](S photo, S description, S url, S tag) {
        Q::RichSharePhoto(photo, description, url, tag);
      });
}

}  // namespace

void InstallQZUtilsScene(engine::LuaEnv& env) {
  InstallSceneHelpers(env);
  InstallCapture(env);
}

}  // namespace mossbay::script_api
