// The content pipeline for scripts: both bundle managers, the resource and scene facades, the
// game start and the catalogue summary (its records cross as plain tables, copies of the
// host's).
#include <string>

#include <nlohmann/json.hpp>

#include "src/content/bundles/asset_bundle_manager.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/content/bundles/resources_manager.h"
#include "src/content/bundles/scene_resources_manager.h"
#include "src/content/catalogue/summary_model.h"
#include "src/content/launch/game_manager.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using S = std::string;

// Converts a host record to a Lua table by way of JSON. The to_json overload is found from the
// record's own type, so any record with such an overload works, and the fields a script sees are
// exactly those the overload writes. A field missing there is missing in Lua too.
template <class T>
int PushRecord(lua_State* L, const T& record) {
  // The ordered variant keeps keys in the order to_json adds them, where the default JSON type
  // would sort them.
  nlohmann::ordered_json j;
  to_json(j, record);
  PushJson(L, j);
  // One value has been left on the stack. Callers return this number directly as their own result
  // count.
  return 1;
}

// The operations both managers share.
template <class M>
engine::LuaTypeBuilder<M>& ManagerMembers(engine::LuaTypeBuilder<M>& type) {
  // Each lambda is instantiated for the given M, so both managers must offer every operation named
  // here. Error codes and versions are cast to integers for Lua; a member that only one manager
  // has belongs in InstallBundleManagers instead.
  type.Method("IsReady", [](M* m) { return m->IsReady(); })
      .Method("IsFailed", [](M* m) { return m->IsFailed(); })
      .Method("ErrorCode", [](M* m) { return static_cast<int>(m->ErrorCode()); })
      .Method("Version", [](M* m) { return static_cast<std::int64_t>(m->Version()); })
      .Method("WaitForLaunch", [](M* m) { return m->WaitForLaunch(); })
      .Method("ShutDown", [](M* m) { m->ShutDown(); })
      .Method("IsExist", [](M* m, const S& name) { return m->IsExist(name); })
      .Method("IsAssetExist", [](M* m, const S& asset) { return m->IsAssetExist(asset); })
      .Method("IsSceneExist", [](M* m, const S& scene) { return m->IsSceneExist(scene); })
      .Method("FindAllAssetBundleNameByAsset",
              [](M* m, const S& asset) { return m->FindAllAssetBundleNameByAsset(asset); })
      .Method("FindAssetBundleNameByScene",
              [](M* m, const S& scene) { return m->FindAssetBundleNameByScene(scene); })
      .Method("FindAllAssetNames", [](M* m, const S& name) { return m->FindAllAssetNames(name); })
      .Method("UnloadAllAssetBundle", [](M* m, bool all) { m->UnloadAllAssetBundle(all); })
      .Method("SaveAssetBundleToCache", [](M* m) { m->SaveAssetBundleToCache(); });
  // M::Instance is resolved per type, so each manager's table gives its own instance.
  type.Function("Instance", [] { return M::Instance(); });
  // Handing back the same builder lets a caller chain further members.
  return type;
}

// Registers both managers, each with its own launch calls and then the members from the shared
// template.
void InstallBundleManagers(engine::LuaEnv& env) {
  // Which content is launched is the main app's to decide.
  const bool mini = IsMiniGameEnvironment(env);
  auto main = env.ExposeType<AssetBundleManager>("AssetBundleManager");
  // In a mini-game environment these names are simply not registered, so there is no refusal to
  // handle at call time.
  if (!mini) {
    main.Method("Launch", [](AssetBundleManager* m) { m->Launch(); })
        .Method("Relaunch", [](AssetBundleManager* m) { return m->Relaunch(); });
  }
  ManagerMembers(main);

  auto sub = env.ExposeType<AssetBundleSubGameManager>("AssetBundleSubGameManager");
  // Has a getter and no setter; the name is chosen through the launch calls and not by assignment.
  sub.Property("GamePackName", [](AssetBundleSubGameManager* m) { return m->GamePackName(); });
  if (!mini) {
    // Here a launch names its game, whereas the main manager's launch takes no argument. That is
    // why these two calls aren't in the shared template.
    sub.Method("Launch", [](AssetBundleSubGameManager* m, const S& game) { m->Launch(game); })
        .Method("Relaunch",
                [](AssetBundleSubGameManager* m, const S& game) { return m->Relaunch(game); });
  }
  ManagerMembers(sub);
}

// The facades are tables of functions with no object behind them, so scripts call everything here
// with a dot.
void InstallFacades(engine::LuaEnv& env) {
  using R = ResourcesManager;
  // Kept in a variable so that the folder setter can be added conditionally before the common
  // members are chained on.
  auto facade = env.Expose("ResourcesManager");
  if (!IsMiniGameEnvironment(env)) {
    facade.Function("SetGameFolderName", [](const S& name) { R::SetGameFolderName(name); });
  }
  // The folders content loads from are read-only to scripts.
  facade
      .Value("CONTAINER_RESOURCES_DIRECTORY", S(R::CONTAINER_RESOURCES_DIRECTORY))
      // Whole files below the app's folders; nil when missing or refused. Bytes as a string.
      .Function("LoadTextFile", [](const S& file) { return R::LoadTextFile(file); })
      .Function("LoadByteFile", [](const S& file) -> std::optional<S> {
        // An empty optional becomes nil, while a file that loads with no content gives an empty
        // string, so scripts can tell the two apart. Building the string from iterators keeps zero
        // bytes: the bytes 1, 0, 2 give a string of length 3.
        auto bytes = R::LoadByteFile(file);
        if (!bytes) return std::nullopt;
        return S(bytes->begin(), bytes->end());
      });
  // These folders come from functions, so they are registered as getters and not stored as fixed
  // values like the constant above. Each Add has a getter alone.
  StaticProperties()
      .Add<S>("RESOURCES_LOCAL_DIRECTORY", [] { return R::RESOURCES_LOCAL_DIRECTORY(); })
      .Add<S>("GAME_FOLDER", [] { return R::GAME_FOLDER(); })
      .Add<S>("SUBGAME_RESOURCES_DIRECTORY", [] { return R::SUBGAME_RESOURCES_DIRECTORY(); })
      .Add<S>("MAINGAME_RESOURCES_DIRECTORY", [] { return R::MAINGAME_RESOURCES_DIRECTORY(); })
      .Install(env, "ResourcesManager");

  // LoadSceneAsync(name, fn?, mode?): true when a load started; fn receives the scene name.
  env.Expose("SceneResourcesManager")
      .Value("MAIN_APP_SCENE_PREFIX", S(SceneResourcesManager::MAIN_APP_SCENE_PREFIX))
      .Function(
          "LoadSceneAsync",
          [](lua_State* L) -> int {
            // With just a name, the scene loads in Single mode. The callback is converted to a
            // host function taking the scene name, and the mode is the third argument, after it.
            return Push(L, SceneResourcesManager::LoadSceneAsync(
                               Arg<S>(L, 1), CallbackArg<void(S)>(L, 2),
                               Opt<engine::LoadSceneMode>(L, 3, engine::LoadSceneMode::Single)));
          },
          engine::LuaSig(
              "(name: string, onLoaded?: fun(sceneName: string), mode?: integer) -> boolean"))
      .Function("GenerateSceneObject",
                [](const S& name) { SceneResourcesManager::GenerateSceneObject(name); });
}

// SummaryModel.Load(mainAppName) starts the loader (its routine id); poll
// SummaryModel.isLoadFinish, then read GameManager.SummaryInfo().
void InstallSummaryModel(engine::LuaEnv& env) {
  // SummaryModel::Load supplies the routine and StartOnCoroutineHost starts it; what that returns
  // goes to the script at once, without waiting for the summary.
  env.Expose("SummaryModel").Function("Load", [](const S& mainAppName) {
    return StartOnCoroutineHost(SummaryModel::Load(mainAppName));
  });
  // The flag is writable as well as readable, through the model's own accessor functions.
  StaticProperties()
      .Add<bool>(
          "isLoadFinish", [] { return SummaryModel::isLoadFinish(); },
          [](bool v) { SummaryModel::SetIsLoadFinish(v); })
      .Install(env, "SummaryModel");
}

// The store and the start event belong to the manager object, while SummaryInfo is a function of
// the class and needs no instance.
void InstallGameManager(engine::LuaEnv& env) {
  auto type = env.ExposeType<GameManager>("GameManager");
  type.Property(
          "onStartGameCallback",
          [](lua_State* L) -> int {
            GameManager* g = Arg<GameManager*>(L, 1);
            // The member event needs a real owner, so a read without one ends in an argument
            // error.
            if (!g) throw engine::LuaArgError("event read without its object");
            return PushMemberEvent(L, g, &GameManager::onStartGameCallback);
          },
          engine::LuaSig("Event"))
      .Property("localGameStateInfo", [](GameManager* g) { return g->localGameStateInfo; })
      .Method("GetGameStateInfo",
              [](GameManager* g, const S& name) { return g->GetGameStateInfo(name); })
      .Method("StartGame", [](GameManager* g, const S& name) { g->StartGame(name); })
      // The game's catalogue entry as a table; nil without one.
      .Method(
          "GetAppResInfo",
          [](lua_State* L) -> int {
            GameManager* g = Arg<GameManager*>(L, 1);
            // Calling with a dot puts the game name where the object belongs; the message points
            // to the colon form for that reason.
            if (!g) throw engine::LuaArgError("method called without its object (use ':')");
            const auto info = g->GetAppResInfo(Arg<S>(L, 2));
            // Returning 0 leaves no result, which a script sees as nil when it assigns the call to
            // a variable.
            return info ? PushRecord(L, *info) : 0;
          },
          engine::LuaSig("(gameName: string) -> table?"));
  // A mini-game reads the catalogue's state store; it may not replace it.
  if (!IsMiniGameEnvironment(env)) {
    // The property was registered above with a getter alone for every environment. Outside
    // mini-games it is registered again under the same name, now with a setter, so this has to
    // come after the first registration.
    type.Property(
        "localGameStateInfo", [](GameManager* g) { return g->localGameStateInfo; },
        [](GameManager* g, std::shared_ptr<LocalGameStateInfo> store) {
          g->localGameStateInfo = std::move(store);
        });
  }
  type.Function("Instance", [] { return GameManager::Instance(); })
      // The installed summary as a table; nil while none is installed.
      .Function(
          "SummaryInfo",
          [](lua_State* L) -> int {
            // The summary is fetched once into a local, so the test for null and the conversion
            // use the same result.
            const auto summary = GameManager::SummaryInfo();
            return summary ? PushRecord(L, *summary) : 0;
          },
          engine::LuaSig("() -> table?"));
}

}  // namespace

// The mini-game test runs inside these installers, so env must already carry its kind when this is
// called; marking it later would not take back functions already registered.
void InstallContent(engine::LuaEnv& env) {
  InstallBundleManagers(env);
  InstallFacades(env);
  InstallSummaryModel(env);
  InstallGameManager(env);
}

}  // namespace mossbay::script_api
