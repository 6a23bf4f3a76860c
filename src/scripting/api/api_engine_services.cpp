// Engine services for scripts: the key-value preference store, web requests, scene loading and
// the application object. Names are the engine's own (PreferenceStore, WebRequest, Scenes,
// Application).
//
// Web requests take http(s) addresses and file addresses below the app's own folders
// (persistent data, temporary cache, shipped assets); any other file address is refused.
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/net/web_request.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/folders.h"
#include "engine/storage/preference_store.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

namespace fs = std::filesystem;
using engine::LuaSig;
using S = std::string;
using RequestPtr = std::shared_ptr<engine::WebRequest>;

// Gives scripts the preference store, web requests, scenes and application readings, with one
// installer for each. Store and application entries forward to shared engine services, while a web
// request is an object that a script holds, sends and can wait for. New and Get both pass their
// address through CheckedRequestUrl, which returns other addresses unchanged and uses BelowRoot to
// hold file addresses to the three app folders. LoadAsync and WaitDone hand back waits for a
// coroutine to yield.
bool BelowRoot(const fs::path& root, const fs::path& file) {
  // An unset folder contains nothing; without this test a relative file path would count as lying
  // below an empty root.
  if (root.empty()) return false;
  // Compares the text of the paths without touching the disk: /data/app/x/y under /data/app gives
  // x/y, and /data/other gives ../other. The caller normalises the file first.
  const fs::path relative = file.lexically_relative(root);
  // An empty result means that no relative path exists, for example between an absolute and a
  // relative path.
  if (relative.empty() || relative.is_absolute()) return false;
  // A path that climbs out with .. still has a relative form at this point, so the answer is left
  // to CheckedJoin, which judges the root and the remainder together.
  return engine::CheckedJoin(root, relative.generic_string()).ok();
}

engine::PreferenceStore& Prefs() {
  return engine::PreferenceStore::Instance();
}

void InstallPreferenceStore(engine::LuaEnv& env) {
  // A getter hands its default on to the store: GetInt("lives", 3) passes 3 and GetInt("lives")
  // passes 0. Save is a separate call whose result goes back to the script.
  env.Expose("PreferenceStore")
      .Function(
          "GetInt",
          [](lua_State* L) { return Push(L, Prefs().GetInt(Arg<S>(L, 1), Opt<int>(L, 2, 0))); },
          LuaSig("(key: string, defaultValue?: integer) -> integer"))
      .Function(
          "GetFloat",
          [](lua_State* L) {
            return Push(L, Prefs().GetFloat(Arg<S>(L, 1), Opt<float>(L, 2, 0.f)));
          },
          LuaSig("(key: string, defaultValue?: number) -> number"))
      .Function(
          "GetString",
          [](lua_State* L) { return Push(L, Prefs().GetString(Arg<S>(L, 1), Opt<S>(L, 2, S()))); },
          LuaSig("(key: string, defaultValue?: string) -> string"))
      .Function("SetInt", [](S key, int value) { Prefs().SetInt(key, value); })
      .Function("SetFloat", [](S key, float value) { Prefs().SetFloat(key, value); })
      .Function("SetString", [](S key, S value) { Prefs().SetString(key, value); })
      .Function("HasKey", [](S key) { return Prefs().HasKey(key); })
      .Function("DeleteKey", [](S key) { Prefs().DeleteKey(key); })
      .Function("DeleteAll", [] { Prefs().DeleteAll(); })
      .Function("Save", [] { return Prefs().Save(); });
}

void InstallWebRequest(engine::LuaEnv& env) {
  using W = engine::WebRequest;
  auto type = env.ExposeRecord<W>("WebRequest");
  type.Method("Send", [](W* w) { return w->Send(); })
      .Method("Abort", [](W* w) { w->Abort(); })
      .Method("SetRequestHeader", [](W* w, S name, S value) { w->SetRequestHeader(name, value); })
      // coroutine.yield(request:WaitDone()) resumes once the request has finished.
      .Method(
          "WaitDone", [](lua_State* L) { return Push(L, engine::WaitFor(Arg<RequestPtr>(L, 1))); },
          LuaSig("() -> Wait"))
      .Method("GetResponseHeader",
              [](W* w, S name) -> std::optional<S> {
                // A missing header comes back as a null pointer and becomes nil; a found one is
                // copied, so the returned string does not depend on the request's own storage.
                const S* value = w->FindResponseHeader(name);
                return value ? std::optional<S>(*value) : std::nullopt;
              })
      .Property("url", [](W* w) { return w->options().url; })
      .Property("isDone", [](W* w) { return w->IsDone(); })
      .Property("progress", [](W* w) { return w->Progress(); })
      .Property("statusCode", [](W* w) { return w->StatusCode(); })
      .Property("error", [](W* w) { return w->Error(); })
      .Property("text", [](W* w) { return w->Body(); })
      .Property("downloadedBytes", [](W* w) { return w->DownloadedBytes(); });
  // New(url, method?, body?): not sent yet; Get(url) is New and Send in one.
  type.Function(
          "New",
          [](lua_State* L) {
            engine::WebRequestOptions options;
            // The address is checked before a request exists, so a refused one raises an error and
            // leaves nothing behind to send.
            options.url = CheckedRequestUrl(Arg<S>(L, 1));
            // The comparison is exact: only "POST" selects Post, and any other text, "post"
            // included, selects Get.
            options.method =
                Opt<S>(L, 2, "GET") == "POST" ? engine::HttpMethod::Post : engine::HttpMethod::Get;
            options.uploadBody = Opt<S>(L, 3, S());
            return Push(L, std::make_shared<W>(std::move(options)));
          },
          LuaSig("(url: string, method?: string, body?: string) -> WebRequest"))
      .Function("Get", [](S url) {
        auto request = std::make_shared<W>(CheckedRequestUrl(url));
        // The request is already sent on return, so a script that sets request headers has to use
        // New, then SetRequestHeader, then Send.
        request->Send();
        return request;
      });
}

void InstallScenes(engine::LuaEnv& env) {
  using engine::LoadSceneMode;
  using engine::Scene;
  using engine::Scenes;
  env.ExposeType<Scene>("Scene")
      .Property("isLoaded", [](Scene* s) { return s->isLoaded(); })
      .Property("rootCount", [](Scene* s) { return s->rootCount(); })
      .Method("GetRootObjects", [](Scene* s) { return s->GetRootObjects(); });
  env.Expose("LoadSceneMode").Value("Single", std::int64_t{0}).Value("Additive", std::int64_t{1});
  env.Expose("Scenes")
      .Function("Active", [] { return Scenes::Active(); })
      .Function("Loaded", [] { return Scenes::Loaded(); })
      .Function("FindLoaded", [](S name) { return Scenes::FindLoaded(name); })
      .Function("Exists", [](S name) { return Scenes::Exists(name); })
      .Function("SetActive", [](Scene* scene) { return Scenes::SetActive(scene); })
      .Function(
          "Load",
          [](lua_State* L) {
            // Opt takes its type from the default, so the integer is read as a LoadSceneMode and
            // an omitted mode means Single.
            return Push(L, Scenes::Load(Arg<S>(L, 1), Opt(L, 2, LoadSceneMode::Single)));
          },
          LuaSig("(name: string, mode?: integer) -> boolean"))
      // The load happens at the start of the next frame; yield the answer to wait for it.
      .Function(
          "LoadAsync",
          [](lua_State* L) {
            auto op = Scenes::LoadAsync(Arg<S>(L, 1), Opt(L, 2, LoadSceneMode::Single));
            // Without an operation there is nothing to wait for, so no value is returned and the
            // script sees nil; it has to test for that before yielding.
            if (!op) return 0;
            return Push(L, engine::WaitFor(op));
          },
          LuaSig("(name: string, mode?: integer) -> Wait?"))
      .Function("Unload", [](Scene* scene) { return Scenes::Unload(scene); });
}

void InstallApplication(engine::LuaEnv& env) {
  using A = engine::Application;
  // The entries are functions and not stored values, so a script that calls one again gets a new
  // reading. Folder paths cross as strings.
  env.Expose("Application")
      .Function("TargetFrameRate", &A::TargetFrameRate)
      .Function("SetTargetFrameRate", &A::SetTargetFrameRate)
      .Function("IsPlaying", &A::IsPlaying)
      .Function("IsEditor", &A::IsEditor)
      .Function("IsDebugBuild", &A::IsDebugBuild)
      .Function("Platform", &A::Platform)
      .Function("SystemLanguage", &A::SystemLanguage)
      .Function("Version", &A::Version)
      .Function("Identifier", &A::Identifier)
      .Function("PersistentDataPath", [] { return engine::Folders::PersistentData().string(); })
      .Function("TemporaryCachePath", [] { return engine::Folders::TemporaryCache().string(); })
      .Function("ShippedAssetsPath", [] { return engine::Folders::ShippedAssets().string(); })
      // Asks to quit: the frame that is running ends, then the app shuts down.
      .Function("Quit", [] { engine::Engine::RequestQuit(); })
      .Function("QuitRequested", [] { return engine::Engine::QuitRequested(); });
}

}  // namespace

std::string CheckedRequestUrl(const std::string& url) {
  const std::optional<fs::path> file = engine::WebRequest::LocalFile(url);
  // Not a file address, so the folder rule does not apply and the text goes back unchanged.
  if (!file) return url;
  // Folds . and .. before the folder test, so /data/app/../other/f becomes /data/other/f and is
  // judged by where it leads.
  const fs::path normal = file->lexically_normal();
  for (const fs::path& root : {engine::Folders::PersistentData(), engine::Folders::TemporaryCache(),
                               engine::Folders::ShippedAssets()}) {
    // One matching folder is enough. The original text is returned, not the normalised path, so
    // the request gets the address as the script wrote it.
    if (BelowRoot(root, normal)) return url;
  }
  throw engine::LuaArgError("file address outside the app's folders: " + url);
}

void InstallEngineServices(engine::LuaEnv& env) {
  InstallPreferenceStore(env);
  InstallWebRequest(env);
  InstallScenes(env);
  InstallApplication(env);
}

}  // namespace mossbay::script_api
