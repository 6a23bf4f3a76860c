// QZUtils for scripts, part three: scene helpers (name searches, templates, parenting, layers,
// shaders, bounds, screen positions) and the screen capture with its watermark, saves, album
// and sharing. Paths stay confined by the bridge's own checks.
//
// Cameras are passed as their component handles (`obj:GetComponent("Camera")`), shaders by
// name, bounds come back as {center, extents, min, max, size}. The watermark callback receives
// the screenshot texture.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "src/bridge/capture/qz_utils_capture.h"
#include "src/bridge/scene/qz_utils_scene.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

namespace Q = ::mossbay::QZUtils;
using S = std::string;
using engine::SceneObject;
using engine::Texture;
using engine::Vec3;
using TexturePtr = std::shared_ptr<Texture>;

// Leaves one new table on the stack and returns 1, so a binding can return its result directly.
// The values are copies taken now: later movement of the object does not show in the table, and
// writing to the table does not move the object.
int PushBounds(lua_State* L, const engine::Bounds& b) {
  lua_createtable(L, 0, 5);
  const std::pair<const char*, Vec3> fields[] = {{"center", b.center},
                                                 {"extents", b.extents},
                                                 {"min", b.min()},
                                                 {"max", b.max()},
                                                 {"size", b.size()}};
  // Push puts the vector on top, which leaves the table at -2; lua_setfield then pops the vector,
  // so the table is back on top for the next round.
  for (const auto& [name, v] : fields) {
    Push(L, v);
    lua_setfield(L, -2, name);
  }
  return 1;
}

// Helpers whose arguments are all required are bound through typed lambdas; those with optional
// arguments or two call forms read the Lua stack themselves.
void InstallSceneHelpers(engine::LuaEnv& env) {
  env.Expose("QZUtils")
      .Function("FindGameObjectByName",
                [](SceneObject* parent, S name) { return Q::FindGameObjectByName(parent, name); })
      .Function("FindGameObjectByNameInAllChildren",
                [](SceneObject* parent, S name) {
                  return Q::FindGameObjectByNameInAllChildren(parent, name);
                })
      // InstantiatePrefab(path, parent?) or (path, position, rotation, parent?).
      .Function(
          "InstantiatePrefab",
          [](lua_State* L) -> int {
            const S path = Arg<S>(L, 1);
            // A position is a plain table and a parent is an object handle, so the type of slot 2
            // tells the forms apart. This holds only while handles are not Lua tables themselves.
            // Once a position is given, the rotation is read from slot 3 and the parent moves from
            // slot 2 to slot 4.
            if (lua_istable(L, 2)) {
              return Push(L, Q::InstantiatePrefab(path, Arg<Vec3>(L, 2), Arg<engine::Quat>(L, 3),
                                                  Arg<SceneObject*>(L, 4)));
            }
            return Push(L, Q::InstantiatePrefab(path, Arg<SceneObject*>(L, 2)));
          },
          engine::LuaSig("(path: string, positionOrParent?: Vec3|SceneObject, rotation?: Quat, "
                         "parent?: SceneObject) -> SceneObject?"))
      .Function(
          "AddChild",
          [](lua_State* L) -> int {
            // The layer flag defaults to true, so a script that wants the child to keep its own
            // layer must pass false explicitly.
            return Push(L, Q::AddChild(Arg<SceneObject*>(L, 1), Arg<SceneObject*>(L, 2),
                                       Opt<bool>(L, 3, true)));
          },
          engine::LuaSig("(parent?: SceneObject, child?: SceneObject, layerFollowParent?: boolean) "
                         "-> SceneObject?"))
      .Function("CalcLayer", [](std::vector<S> layers) { return Q::CalcLayer(layers); })
      .Function("SetAllRenderersLayer",
                [](SceneObject* o, S layer) { Q::SetAllRenderersLayer(o, layer); })
      .Function("SetShader", [](SceneObject* o, S shader) { Q::SetShader(o, shader); })
      .Function(
          "CalcGamaObjectBoundsInWorld",
          [](lua_State* L) -> int {
            // Bounds have no direct Push here; PushBounds builds the table and its return value
            // doubles as the result count.
            return PushBounds(L, Q::CalcGamaObjectBoundsInWorld(Arg<SceneObject*>(L, 1)));
          },
          engine::LuaSig("(object?: SceneObject) -> table"))
      .Function(
          "QueryPositionInScreen",
          [](lua_State* L) -> int {
            return Push(
                L, Q::QueryPositionInScreen(Arg<SceneObject*>(L, 1), Arg<engine::Camera*>(L, 2)));
          },
          engine::LuaSig("(object?: SceneObject, camera?: Camera) -> Vec3"))
      .Function("QueryDistanceInScreen",
                [](SceneObject* a, SceneObject* b) { return Q::QueryDistanceInScreen(a, b); });
}

void InstallCapture(engine::LuaEnv& env) {
  env.Expose("QZUtils")
      // CaptureScreen(isTransparent?, cullingMask?) or (camera, isTransparent?, cullingMask?).
      .Function(
          "CaptureScreen",
          [](lua_State* L) -> int {
            // A camera in front moves the other arguments up by one: (camera, true, 5) reads the
            // flag from slot 2 and the mask from slot 3, while (true, 5) reads them from 1 and 2.
            // The default mask of -1 has every bit set, so no layer is left out.
            if (engine::lua_detail::IsObjectHandle(L, 1)) {
              return Push(L, Q::CaptureScreen(Arg<engine::Camera*>(L, 1), Opt<bool>(L, 2, false),
                                              Opt<int>(L, 3, -1)));
            }
            return Push(L, Q::CaptureScreen(Opt<bool>(L, 1, false), Opt<int>(L, 2, -1)));
          },
          engine::LuaSig("(cameraOrTransparent?: Camera|boolean, transparentOrMask?: "
                         "boolean|integer, cullingMask?: integer) -> Texture?"))
      .Function(
          "ClipCaptureScreenTexture",
          [](lua_State* L) -> int {
            // The rectangle has no defaults, so all four integers must be given; transparency
            // alone is optional.
            return Push(L,
                        Q::ClipCaptureScreenTexture(Arg<int>(L, 1), Arg<int>(L, 2), Arg<int>(L, 3),
                                                    Arg<int>(L, 4), Opt<bool>(L, 5, false)));
          },
          engine::LuaSig("(x: integer, y: integer, w: integer, h: integer, isTransparent?: "
                         "boolean) -> Texture?"))
      .Function("CaptureScreenFromFile", [](S path) { return Q::CaptureScreenFromFile(path); })
      .Function("GetLastScreenshotTexture2D", &Q::GetLastScreenshotTexture2D)
      .Function("ReleaseLastScreenshot", &Q::ReleaseLastScreenshot)
      // SaveLastScreenshot(path, isTransparent?) answers true or false;
      // SaveLastScreenshot(isTransparent?) the temporary file's path or nil.
      .Function(
          "SaveLastScreenshot",
          [](lua_State* L) -> int {
            // The two overloads return different types, so the argument decides what the script
            // must test for: a path gives a boolean, anything else gives a path string or nil. A
            // call with no arguments takes the second form, without transparency.
            if (lua_type(L, 1) == LUA_TSTRING) {
              return Push(L, Q::SaveLastScreenshot(Arg<S>(L, 1), Opt<bool>(L, 2, false)));
            }
            return Push(L, Q::SaveLastScreenshot(Opt<bool>(L, 1, false)));
          },
          engine::LuaSig(
              "(pathOrTransparent?: string|boolean, isTransparent?: boolean) -> boolean|string?"))
      .Function("SaveTextureToTemporaryFolderPath",
                [](TexturePtr t) { return Q::SaveTextureToTemporaryFolderPath(t.get()); })
      .Function("SaveTextureToDisk",
                [](TexturePtr t, S path) { return Q::SaveTextureToDisk(t.get(), path); })
      .Function("SaveGifToTemporaryFolderPath",
                [](S path) { return Q::SaveGifToTemporaryFolderPath(path); })
      .Function("SaveGifToDisk", [](S path, S to) { return Q::SaveGifToDisk(path, to); })
      .Function(
          "SaveTextureToSystemAlbum",
          [](lua_State* L) -> int {
            // The temporary shared pointer lives until the full expression ends, so the raw
            // pointer from get() stays valid during the save but is not owned by the bridge. An
            // empty pointer yields null here.
            return Push(L,
                        Q::SaveTextureToSystemAlbum(Arg<TexturePtr>(L, 1).get(), Opt<S>(L, 2, {})));
          },
          engine::LuaSig("(texture?: Texture, folderName?: string) -> string?"))
      .Function("SaveGifToSystemAlbum", [](S path) { return Q::SaveGifToSystemAlbum(path); })
      .Function(
          "SaveLastScreenshotToSystemAlbum",
          [](lua_State* L) -> int {
            return Push(L, Q::SaveLastScreenshotToSystemAlbum(Opt<S>(L, 1, {})));
          },
          engine::LuaSig("(folderName?: string) -> string?"))
      .Function(
          "FacebookUploadPhoto",
          [](lua_State* L) -> int {
            // Only the file name is required; a missing description or id is passed on as an empty
            // string.
            Q::FacebookUploadPhoto(Arg<S>(L, 1), Opt<S>(L, 2, {}), Opt<S>(L, 3, {}));
            return 0;
          },
          engine::LuaSig("(photoFileName: string, description?: string, facebookId?: string)"))
      .Function("SharePhoto", [](S file, S text, S id) { Q::SharePhoto(file, text, id); })
      .Function("RichSharePhoto",
                [](S file, S text, S url, S tag) { Q::RichSharePhoto(file, text, url, tag); });
}

void InstallWatermark(engine::LuaEnv& env) {
  // The record is the host's own state, not a copy: writes reach the pending watermark.
  env.ExposeRecord<Q::AppendWatermarkInfo>("QZUtils.AppendWatermarkInfo")
      .Field("NeedAppendWatermark", &Q::AppendWatermarkInfo::NeedAppendWatermark)
      .Field("WaitTime", &Q::AppendWatermarkInfo::WaitTime)
      .Field("CurWatermarkTemp", &Q::AppendWatermarkInfo::CurWatermarkTemp)
      .Field("UICameraDepth", &Q::AppendWatermarkInfo::UICameraDepth)
      .Property(
          "OnAppendWatermarkOver",
          [](lua_State* L) -> int {
            // Answers a function that calls the host callback, or nil.
            auto* info = Arg<Q::AppendWatermarkInfo*>(L, 1);
            // Covers both a missing record and a record with no callback set. Calling an empty
            // std::function-style callback would fail, so the script gets nil instead of a
            // function.
            if (!info || !info->OnAppendWatermarkOver) return 0;
            // Copied out of the record, so the function given to the script keeps calling this
            // callback even if the record's is replaced later.
            Q::EventAppendWatermarkOver callback = info->OnAppendWatermarkOver;
            // The closure owns its copy and may outlive this call. Its parameter S is the Lua
            // state and hides the string alias S inside the body. The texture is read from that
            // state, not from L, because the script may call the function from another coroutine.
            engine::lua_detail::PushNative(L, [callback](lua_State* S) -> int {
              callback(Arg<TexturePtr>(S, 1));
              return 0;
            });
            return 1;
          },
          [](lua_State* L) -> int {
            auto* info = Arg<Q::AppendWatermarkInfo*>(L, 1);
            // For a property write the record is in slot 1 and the assigned value in slot 2. The
            // new callback replaces the pending one directly in the host's state.
            if (info) info->OnAppendWatermarkOver = CallbackArg<void(TexturePtr)>(L, 2);
            return 0;
          },
          engine::LuaSig("fun(texture: Texture)?"));
  env.Expose("QZUtils")
      .Function(
          "AppendWatermarkTemplate",
          [](lua_State* L) -> int {
            // Without further arguments the wait is 0.1 and the camera depth -10. The callback
            // comes before both, so its slot has to be filled to set either.
            Q::AppendWatermarkTemplate(Arg<SceneObject*>(L, 1), CallbackArg<void(TexturePtr)>(L, 2),
                                       Opt<float>(L, 3, 0.1f), Opt<int>(L, 4, -10));
            return 0;
          },
          engine::LuaSig("(watermarkTemplate?: SceneObject, callback?: fun(texture: Texture), "
                         "waitTime?: number, cameraDepth?: integer)"))
      .Function("LateUpdate", &Q::LateUpdate);
}

void InstallCaptureState(engine::LuaEnv& env) {
  // This shared pointer shares ownership with an empty one, so it points at the host's static
  // record without owning it and never deletes it. That is sound because the record is static; the
  // same construction on a local would dangle.
  const std::shared_ptr<Q::AppendWatermarkInfo> info(std::shared_ptr<void>{}, &Q::s_watermarkInfo);
  // The getters read the host's variables at each access, so scripts see current values instead of
  // those at install time. The two textures and the file name can also be replaced, and the host
  // then drops its share of the old object. s_watermarkInfo has no setter: its fields can be
  // written, but the record cannot be swapped for another.
  StaticProperties()
      .Add<std::shared_ptr<engine::RenderTexture>>(
          "s_lastCSRender", [] { return Q::s_lastCSRender; },
          [](std::shared_ptr<engine::RenderTexture> v) { Q::s_lastCSRender = std::move(v); })
      .Add<TexturePtr>(
          "s_lastCSTexture", [] { return Q::s_lastCSTexture; },
          [](TexturePtr v) { Q::s_lastCSTexture = std::move(v); })
      .Add<std::optional<S>>(
          "s_lastCSFromFileName", [] { return Q::s_lastCSFromFileName; },
          [](std::optional<S> v) { Q::s_lastCSFromFileName = std::move(v); })
      .Add<std::shared_ptr<Q::AppendWatermarkInfo>>("s_watermarkInfo", [info] { return info; })
      .Install(env, "QZUtils");
}

}  // namespace

// Entry point for the scene part. InstallWatermark registers the record type before
// InstallCaptureState exposes the host's instance of it as s_watermarkInfo; keep that order when
// adding groups.
void InstallQZUtilsScene(engine::LuaEnv& env) {
  InstallSceneHelpers(env);
  InstallCapture(env);
  InstallWatermark(env);
  InstallCaptureState(env);
}

}  // namespace mossbay::script_api
